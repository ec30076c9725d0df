// The open tile set seen through the art module: the game's palette and
// shade table as a palette matcher, a tile's pixels as an art tile, and new
// tiles written into the set's ART files (art_set.h: whole files through the
// atomic writer, each old file kept as its .BAK). kaftool art and the
// editor's picture import and external edit share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/art_file.h"
#include "art/colour_match.h"

// Palette 0 as the engine shows it, and a matcher for it with the "NORMAL"
// shade table (64 rows) when one is loaded.
art::GamePalette tileGamePalette();
art::PaletteMatcher tileMatcher();
// The tile's size, animation word and pixels (column by column); no pixels
// for an empty tile.
art::ArtTile tileArtTile(int32_t nTile);

struct TilePlacement {
    std::vector<std::string> written;  // every file written: ART files, backups, attribute files
    std::string artFile;               // the ART file that holds the first tile (no folder)
};
// Puts the tiles at first, first + 1, ... into the ART files of
// gTilesBaseName in the current folder and writes the changed files; false
// with the reason in *error (nothing written when a number cannot be
// placed). The tile cache does not see them until tileReloadArt.
bool tilePlaceTiles(int32_t first, const std::vector<art::ArtTile>& tiles, TilePlacement* placement,
                    std::string* error);
