/*
 * Turns pixel arrays into Tile records and saves them, along with per-tile attribute tables, as
 * binary files. Tiles made by tileFromRows or solidTile go to artImage, which leaves the byte
 * layout to the art module, and writeArt saves the result. The attribute writers first bring their
 * input to exactly kTileCount entries. All of them end in writeBytes, which overwrites the target
 * and tells of a failure only by returning false.
 */
#include "artwriter/artwriter.h"

#include <cstdio>

#include "art/art_file.h"

namespace artwriter {

namespace {

void put16(std::vector<uint8_t>& out, int16_t v)
{
    // Low byte first on any host: -2 comes out as FE FF.
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)((uint16_t)v >> 8));
}

}  // namespace

Tile tileFromRows(int width, int height, const uint8_t* rows, int32_t picanm)
{
    Tile t;
    t.width = (int16_t)width;
    t.height = (int16_t)height;
    t.picanm = picanm;
    t.pixels.resize((size_t)width * height);
    // Transposes to column order: in a picture 3 wide and 2 high, the pixel at x 1, y 0 moves from
    // index 1 to index 2.
    for (int x = 0; x < width; x++)
        for (int y = 0; y < height; y++)
            t.pixels[(size_t)x * height + y] = rows[(size_t)y * width + x];
    return t;
}

Tile solidTile(int width, int height, uint8_t colour, int32_t picanm)
{
    Tile t;
    t.width = (int16_t)width;
    t.height = (int16_t)height;
    t.picanm = picanm;
    // A width or height of zero or less gives no pixels, though the size fields keep the value
    // passed in.
    t.pixels.assign((size_t)(width > 0 && height > 0 ? width * height : 0), colour);
    return t;
}

int32_t picanmWord(int frames, int kind, int xoffset, int yoffset, int speed, int viewKind)
{
    // Each field is masked to its width, so an oversized value wraps instead of spilling into its
    // neighbour; bits 5 and 31 stay clear. Frames 3, kind 1, offsets -1 and 2, speed 4 and view 0
    // give 0x0402FF43.
    return (int32_t)((uint32_t)(frames & 31) | (uint32_t)(kind & 3) << 6 | (uint32_t)(uint8_t)(int8_t)xoffset << 8 |
                     (uint32_t)(uint8_t)(int8_t)yoffset << 16 | (uint32_t)(speed & 15) << 24 |
                     (uint32_t)(viewKind & 7) << 28);
}

std::vector<uint8_t> artImage(int32_t version, int32_t numTiles, int32_t first, const std::vector<Tile>& tiles)
{
    art::ArtFile file;
    file.header.version = version;
    file.header.numTiles = numTiles;
    file.header.first = first;
    for (const Tile& t : tiles)
        file.tiles.push_back({t.width, t.height, t.picanm, t.pixels});
    return art::artFileImage(file);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that it runs after a short write too; buffered bytes may
    // reach the disk only there, so its failure counts.
    return std::fclose(f) == 0 && ok;
}

bool writeArt(const std::string& path, int32_t version, int32_t numTiles, int32_t first, const std::vector<Tile>& tiles)
{
    return writeBytes(path, artImage(version, numTiles, first, tiles));
}

bool writeSurfaceFile(const std::string& path, const std::vector<uint8_t>& surface)
{
    std::vector<uint8_t> out(surface);
    out.resize(kTileCount, 0);
    return writeBytes(path, out);
}

bool writeVoxelFile(const std::string& path, const std::vector<int16_t>& voxels)
{
    std::vector<uint8_t> out;
    // Tiles without an entry get -1, not the 0 that pads the other two attribute files.
    for (int i = 0; i < kTileCount; i++)
        put16(out, i < (int)voxels.size() ? voxels[i] : (int16_t)-1);
    return writeBytes(path, out);
}

bool writeShadeFile(const std::string& path, const std::vector<int8_t>& shades)
{
    std::vector<uint8_t> out(shades.begin(), shades.end());
    out.resize(kTileCount, 0);
    return writeBytes(path, out);
}

}  // namespace artwriter
