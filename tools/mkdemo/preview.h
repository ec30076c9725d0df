// Contact sheets of the demo data as PNG files, for looking at the art.
#pragma once

#include <string>

#include "mkdemo/palette.h"
#include "mkdemo/tiles.h"

namespace demo {

// Writes DIR/tiles.png (every tile on a checker board, numbered) and
// DIR/backNN.png for each background picture found in the data folder.
bool writePreview(const std::string& dataDir, const std::string& previewDir, const TileSet& tiles, const Palette& pal);

}  // namespace demo
