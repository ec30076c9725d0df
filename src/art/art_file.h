// The ART file format, whole files in memory: what the tile cache reads from
// the header and what every writer of ART files writes.
//
// Layout, little-endian: version, tile count of the whole set, first tile,
// last tile (inclusive) (signed 32-bit each); then for the n = last - first + 1
// tiles the widths, then the heights (signed 16-bit), then the animation words
// (32-bit, the picanm layout below); then each tile's pixels in tile order,
// width x height bytes, column by column (column 0 top to bottom, then
// column 1, ...). A tile without size (width or height not above 0) has no
// pixels.
//
// picanm: bits 0-4 frame count, bit 5 kept as it is, bits 6-7 animation kind
// (0 none, 1 oscillating, 2 forward, 3 backward), bits 8-15 x offset and bits
// 16-23 y offset of the centre (signed 8-bit), bits 24-27 speed, bits 28-31
// view kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

constexpr size_t kArtHeaderSize = 16;

struct ArtHeader {
    int32_t version = 1;
    int32_t numTiles = 0;
    int32_t first = 0;
    int32_t last = -1;
    int32_t count() const { return last - first + 1; }
};

struct ArtTile {
    int16_t width = 0;
    int16_t height = 0;
    int32_t picanm = 0;
    std::vector<uint8_t> pixels;  // width * height bytes, column by column
    bool empty() const { return width <= 0 || height <= 0; }
};

struct ArtFile {
    ArtHeader header;
    std::vector<ArtTile> tiles;  // header.first .. header.last
};

int32_t readLE32(const uint8_t* p);
int16_t readLE16(const uint8_t* p);
void writeLE32(uint8_t* p, int32_t v);
void writeLE16(uint8_t* p, int16_t v);

// The 16 header bytes; false when the range is not a range of tile numbers
// (0 to kMaxTiles - 1, first not past last).
bool parseArtHeader(const uint8_t* bytes, ArtHeader* header);
// The header and the three tables of a file whose tiles have these sizes
// and animation words (count entries each).
std::vector<uint8_t> artTablesImage(const ArtHeader& header, const int16_t* widths, const int16_t* heights,
                                    const int32_t* picanms);
// A whole file; false with the reason in *error when it is not one (a bad
// range, tables or pixels cut short).
bool parseArtFile(const uint8_t* data, size_t size, ArtFile* file, std::string* error);
std::vector<uint8_t> artFileImage(const ArtFile& file);

// The fields of an animation word.
struct Picanm {
    int frames = 0;   // 0 to 31
    int kind = 0;     // 0 to 3
    int xoffset = 0;  // -128 to 127
    int yoffset = 0;  // -128 to 127
    int speed = 0;    // 0 to 15
    int view = 0;     // 0 to 15
    int bit5 = 0;     // 0 or 1
};
Picanm picanmFields(int32_t word);
int32_t picanmWord(const Picanm& fields);

}  // namespace art
