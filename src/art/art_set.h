// A data folder's ART files as whole files, for putting new tiles into them:
// "%s%03i.ART" from number 0 up to the first that does not exist (as the
// tile cache opens them). A tile goes into the last file whose range holds
// it; a tile just past a file's range grows that file; any other tile starts
// a new file after the last one. Changed files replace the old ones through
// the atomic writer, each old file kept as "%s%03i.BAK"; the attribute files
// (SURFACE.DAT, VOXEL.DAT, SHADE.DAT) get the defaults (0, -1, 0) for tiles
// that had no pixels before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/art_file.h"

namespace art {

struct ArtSetFile {
    std::string path;     // as found on disk (or to be created)
    std::string backup;   // its "%s%03i.BAK"
    bool usable = false;  // read whole; a damaged file is left alone
    std::string problem;  // why it is not usable
    ArtFile file;
    bool changed = false;
};

struct ArtSet {
    std::string baseName;
    std::vector<ArtSetFile> files;
    std::vector<int32_t> newTiles;  // numbers placed that had no pixels before
};

// Reads the set of the base name in the current folder; false with the
// reason in *error when a file cannot be read at all.
bool readArtSet(const std::string& baseName, ArtSet* set, std::string* error);
// The number of the file that holds a tile, or -1.
int artSetFileOf(const ArtSet& set, int32_t tile);
// Puts the tiles at first, first + 1, ...; false when a number lies outside
// 0 to kMaxTiles - 1 or no file can take it (nothing changes then).
bool placeTiles(ArtSet* set, int32_t first, const std::vector<ArtTile>& tiles, std::string* error);
// Writes every changed file, then the attribute files; false with the reason
// in *error at the first file that cannot be saved (files written before it
// stay written, each with its backup).
bool writeArtSet(ArtSet* set, std::string* error);

}  // namespace art
