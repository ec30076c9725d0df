// I: a picture of the data folder (PNG or GIF) imported as new tiles, one
// per picture frame, from a number the user chooses on; the first goes onto
// the current layer (the key's undo step). The tiles are written into the
// ART files through the atomic writer with their .BAK, left out of the
// folder watch, and the tile cache reloads them so that the view and the
// picker show them at once. The external edit (external_edit.h) stores its
// tile the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/import.h"
#include "engine/engine.h"

struct Editor;

// The first tile number from 1 on that has no pixels, short of the last tile
// (which holds the background picture); -1 when every one has pixels.
int32_t firstFreeTile();
// The last tile number a picture may become.
constexpr int32_t kLastImportTile = kMaxTiles - 2;

// Writes the tiles at first, first + 1, ... and reloads the tile cache;
// *artFile names the ART file of the first. false with the reason in *error.
bool pictureStoreTiles(int32_t first, const std::vector<art::ImportedTile>& tiles, std::string* artFile,
                       std::string* error);
// "Tile 9 imported from BLADE.png into TILES000.ART: mean colour error 1.25"
// (verb "imported"), or "Tiles 9-12 ..." for several, their mean error.
std::string pictureReport(const char* verb, int32_t first, const std::vector<art::ImportedTile>& tiles,
                          const std::string& picture, const std::string& artFile);

// The name box listing the folder's pictures (GetFileBox, PNG and GIF):
// the chosen name in *name; false when cancelled.
bool askPictureName(std::string* name);

void editImportPicture(Editor&, int);
