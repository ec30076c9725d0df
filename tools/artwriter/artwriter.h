// Writes ART files (and SURFACE.DAT, VOXEL.DAT, SHADE.DAT) from tile images.
// ART layout, little-endian: version, tile count, first tile, last tile
// (signed 32-bit each); the widths, then the heights (signed 16-bit), then
// the animation words (32-bit) of the file's tiles; then each tile's pixels,
// column by column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwriter {

constexpr int kTileCount = 9216;  // entries of each attribute file

struct Tile {
    int16_t width = 0;
    int16_t height = 0;
    int32_t picanm = 0;
    std::vector<uint8_t> pixels;  // width * height bytes, column by column
};

// A tile from a picture stored row by row (the usual way round).
Tile tileFromRows(int width, int height, const uint8_t* rows, int32_t picanm = 0);
// A tile of one colour.
Tile solidTile(int width, int height, uint8_t colour, int32_t picanm = 0);

// picanm word from its fields (offsets signed, -128..127).
int32_t picanmWord(int frames, int kind, int xoffset, int yoffset, int speed, int viewKind);

// The bytes of an ART file holding tiles first .. first + tiles.size() - 1.
std::vector<uint8_t> artImage(int32_t version, int32_t numTiles, int32_t first, const std::vector<Tile>& tiles);
bool writeArt(const std::string& path, int32_t version, int32_t numTiles, int32_t first,
              const std::vector<Tile>& tiles);
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Whole attribute files of kTileCount entries.
bool writeSurfaceFile(const std::string& path, const std::vector<uint8_t>& surface);
bool writeVoxelFile(const std::string& path, const std::vector<int16_t>& voxels);
bool writeShadeFile(const std::string& path, const std::vector<int8_t>& shades);

}  // namespace artwriter
