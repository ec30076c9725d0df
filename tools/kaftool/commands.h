// The commands of kaftool. Each returns the exit status: 0 when done, 1 when
// it failed (reported on standard error) or, for check, found a problem.
// Paths are as the user gave them, from the current folder (the one -C
// named, else where kaftool was started); messages name them so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "anim/tween.h"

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
    std::string data;       // the data folder's name in messages (kaftool is in it)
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

// check FILE...: one line per problem, then a summary; data names the
// current folder (the data folder) in messages.
int commandCheck(const std::string& data, const std::vector<std::string>& files);

// tween FILE --frames A-B [--ease E] [--turns N] -o OUT: the frames between
// keys A and B rebuilt from them, into OUT; a line with what changed.
struct TweenCommand {
    std::string file, out;
    std::string frames;           // "A-B", counted from 1
    std::string ease = "linear";  // linear, in, out or inout
    TweenOptions options;         // its turns; the ease is taken from ease
};
int commandTween(const TweenCommand& command);

// rff list | extract | add | remove.
int commandRffList(const std::string& archive);
int commandRffExtract(const std::string& archive, const std::vector<std::string>& names, const std::string& dir);
int commandRffAdd(const std::string& archive, const std::vector<std::string>& files, long id);
int commandRffRemove(const std::string& archive, const std::vector<std::string>& names);

// art list | export | import (the tiles of the data folder's ART files).
// artAddCommand adds the command and its options; artCommandParsed (inside
// the parse's try, it throws CLI11's errors) tells whether it was given.
namespace art {
struct ImportOptions;
}
namespace CLI {
class App;
}
void artAddCommand(CLI::App& app);
bool artCommandParsed();
int artCommandRun(const std::string& folder);
int commandArtList(const std::string& data, bool json);
int commandArtExport(const std::string& data, const std::string& tiles, const std::string& outDir,
                     const std::string& sheet);
int commandArtImport(const std::string& data, const std::vector<std::string>& pictures, int32_t firstTile,
                     const art::ImportOptions& options);
