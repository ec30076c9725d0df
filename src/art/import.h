// Pictures to tiles: each picture (each frame of a GIF, each cell of a
// sheet) becomes one tile in the game's palette. An indexed picture whose
// colour table is the game's palette (the same colours from entry 0 on,
// as exported tiles have) keeps its indices exactly; any other is matched
// to the palette (colour_match.h). Pixels below the alpha threshold or of
// the key colour become colour 255, the transparent one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/art_file.h"
#include "art/colour_match.h"
#include "art/picture.h"

namespace art {

enum class CentreMode {
    Default,  // the offsets an exported tile stored, else the picture's centre
    Given,    // the pixel centreX, centreY
    Bottom,   // the middle of the bottom edge
};

struct ImportOptions {
    int alphaThreshold = 128;  // pixels with less alpha are transparent
    bool keyGiven = false;
    Rgb8 key;  // pixels of this colour are transparent
    MatchOptions match;
    CentreMode centre = CentreMode::Default;
    int centreX = 0, centreY = 0;
    // A sheet: COLS x ROWS cells, or cells of W x H pixels (0: not a sheet).
    int gridColumns = 0, gridRows = 0;
    int cellWidth = 0, cellHeight = 0;
};

struct ImportedTile {
    ArtTile tile;
    bool keptIndices = false;  // the picture was in the game's palette
    double meanError = 0;      // OKLab distance x 100 over visible pixels
    double maxError = 0;
    double shadeError = 0;  // see PaletteMatcher::shadeError
};

// The tiles of one picture file's bytes, in order (frames, then cells row by
// row). false with the reason in *error (the picture's name is the caller's).
bool importPicture(const uint8_t* data, size_t size, const PaletteMatcher& matcher, const ImportOptions& options,
                   std::vector<ImportedTile>* tiles, std::string* error);

// The same for a picture file read whole (at most kMaxPictureFileBytes);
// *error says why the file cannot be read or imported.
constexpr size_t kMaxPictureFileBytes = size_t(512) << 20;
bool importPictureFile(const std::string& path, const PaletteMatcher& matcher, const ImportOptions& options,
                       std::vector<ImportedTile>* tiles, std::string* error);

// One picture (row by row) to a tile.
bool pictureToTile(const Picture& picture, const PaletteMatcher& matcher, const ImportOptions& options,
                   ImportedTile* out, std::string* error);

// A tile's pixels row by row (tiles store them column by column), and back.
std::vector<uint8_t> tileRows(const ArtTile& tile);
std::vector<uint8_t> tileColumns(int width, int height, const std::vector<uint8_t>& rows);

}  // namespace art
