// The commands of kaftool. Each returns the exit status: 0 when done, 1 when
// it failed (reported on standard error) or, for check, found a problem.
// Paths are as the user gave them, from the folder kaftool was started in;
// messages name them so.
#pragma once

#include <string>
#include <vector>

// info FILE [--json]: frames, timing, origin, tiles, triggers, sounds and
// the layers in use per frame.
int commandInfo(const std::string& file, bool json);
// dump FILE [-o OUT]: the JSON form ("-" for standard output).
int commandDump(const std::string& file, const std::string& out);
// build IN [-o FILE]: the file from its JSON form; nothing is written when
// the JSON has an error.
int commandBuild(const std::string& in, const std::string& out);

// Fast, and within a few percent of the smallest for these pictures.
constexpr int kDefaultPngCompression = 1;
struct RenderOptions {
    std::string data;       // the data folder ("" = the current one)
    std::string file;       // the animation
    std::string pngDir;     // one PNG per frame, or
    std::string sheet;      // all frames in one PNG, with
    std::string sheetJson;  //   its layout as JSON (optional), or
    std::string gif;        // an animated GIF
    int scale = 1;          // 1 to 8, nearest neighbour
    int background = -1;    // background picture 0 to 5, -1 for colour 0
    std::string frames;     // "A" or "A-B", counted from 1; "" for all
    bool shadeGiven = false;
    int shade = 0;                             // the global shade, else the setup's
    bool loopOnly = false;                     // without the preview's time text
    bool hires = false;                        // the editor's 640 x 400 screen, not the 320 x 200 view
    int compression = kDefaultPngCompression;  // zlib's level for PNG files, 0 to 9
};
int commandRender(const RenderOptions& options);

// check [-C DATA] FILE...: one line per problem, then a summary.
int commandCheck(const std::string& data, const std::vector<std::string>& files);

// rff list | extract | add | remove.
int commandRffList(const std::string& archive);
int commandRffExtract(const std::string& archive, const std::vector<std::string>& names, const std::string& dir);
int commandRffAdd(const std::string& archive, const std::vector<std::string>& files, long id);
int commandRffRemove(const std::string& archive, const std::vector<std::string>& names);
