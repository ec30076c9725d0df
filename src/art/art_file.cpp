/*
 * Converts ART files between bytes and tiles purely in memory: parseArtFile takes the bytes apart
 * and artFileImage puts them together. Both go through the little-endian helpers, so the
 * processor's byte order does not matter. The parser checks that enough bytes are left before it
 * reads each part, and works on a local ArtFile, so the caller's copy changes only on success. The
 * writer rebuilds the tables from the tiles, then appends the pixels in the order the parser steps
 * through them.
 */
#include "art/art_file.h"

#include "engine/engine.h"

namespace art {

int32_t readLE32(const uint8_t* p)
{
    // Each byte is widened to unsigned first: as an int, a byte of 128 or more shifted by 24 would
    // run into the sign bit.
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

int16_t readLE16(const uint8_t* p)
{
    return (int16_t)(p[0] | p[1] << 8);
}

void writeLE32(uint8_t* p, int32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)((uint32_t)v >> (8 * i));
}

void writeLE16(uint8_t* p, int16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)((uint16_t)v >> 8);
}

// Takes no size, so the caller must have checked that 16 bytes are there. On failure *header keeps
// its old value.
bool parseArtHeader(const uint8_t* bytes, ArtHeader* header)
{
    ArtHeader h;
    h.version = readLE32(bytes);
    h.numTiles = readLE32(bytes + 4);
    h.first = readLE32(bytes + 8);
    h.last = readLE32(bytes + 12);
    // Past this test count() lies between 1 and kMaxTiles, so the table sizes worked out from it
    // cannot be negative.
    if (h.first < 0 || h.last >= kMaxTiles || h.first > h.last)
        return false;
    *header = h;
    return true;
}

std::vector<uint8_t> artTablesImage(const ArtHeader& header, const int16_t* widths, const int16_t* heights,
                                    const int32_t* picanms)
{
    const int32_t n = header.count();
    std::vector<uint8_t> out(kArtHeaderSize + (size_t)n * 8);
    writeLE32(&out[0], header.version);
    writeLE32(&out[4], header.numTiles);
    writeLE32(&out[8], header.first);
    writeLE32(&out[12], header.last);
    uint8_t* p = &out[kArtHeaderSize];
    // With n = 3 the widths start at byte 16 of the file, the heights at 22, the animation words
    // at 28 and the pixels at 40.
    for (int32_t k = 0; k < n; k++) {
        writeLE16(p + 2 * k, widths[k]);
        writeLE16(p + 2 * n + 2 * k, heights[k]);
        writeLE32(p + 4 * n + 4 * k, picanms[k]);
    }
    return out;
}

bool parseArtFile(const uint8_t* data, size_t size, ArtFile* file, std::string* error)
{
    if (size < kArtHeaderSize) {
        *error = "shorter than an ART header";
        return false;
    }
    ArtFile f;
    if (!parseArtHeader(data, &f.header)) {
        *error = "tile range " + std::to_string(readLE32(data + 8)) + ".." + std::to_string(readLE32(data + 12)) +
                 " is not within 0.." + std::to_string(kMaxTiles - 1);
        return false;
    }
    const size_t n = (size_t)f.header.count();
    if (size < kArtHeaderSize + 8 * n) {
        *error = "its tables are cut short";
        return false;
    }
    const uint8_t* tables = data + kArtHeaderSize;
    size_t offset = kArtHeaderSize + 8 * n;
    f.tiles.resize(n);
    for (size_t k = 0; k < n; k++) {
        ArtTile& t = f.tiles[k];
        t.width = readLE16(tables + 2 * k);
        t.height = readLE16(tables + 2 * n + 2 * k);
        t.picanm = readLE32(tables + 4 * n + 4 * k);
        if (t.empty())
            continue;
        const size_t bytes = (size_t)t.width * (size_t)t.height;
        // offset never passes size, so this subtraction cannot wrap around.
        if (size - offset < bytes) {
            *error = "the pixels of tile " + std::to_string(f.header.first + (int32_t)k) + " are cut short";
            return false;
        }
        t.pixels.assign(data + offset, data + offset + bytes);
        offset += bytes;
    }
    *file = std::move(f);
    return true;
}

std::vector<uint8_t> artFileImage(const ArtFile& file)
{
    const size_t n = file.tiles.size();
    std::vector<int16_t> widths(n), heights(n);
    std::vector<int32_t> picanms(n);
    for (size_t k = 0; k < n; k++) {
        widths[k] = file.tiles[k].width;
        heights[k] = file.tiles[k].height;
        picanms[k] = file.tiles[k].picanm;
    }
    ArtHeader header = file.header;
    // The last tile follows from the number of tiles held, so a list that has grown cannot
    // disagree with its header.
    header.last = header.first + (int32_t)n - 1;
    std::vector<uint8_t> out = artTablesImage(header, widths.data(), heights.data(), picanms.data());
    for (const ArtTile& t : file.tiles)
        if (!t.empty())
            out.insert(out.end(), t.pixels.begin(), t.pixels.end());
    return out;
}

Picanm picanmFields(int32_t word)
{
    const uint32_t w = (uint32_t)word;
    Picanm p;
    p.frames = (int)(w & 31);
    p.bit5 = (int)((w >> 5) & 1);
    p.kind = (int)((w >> 6) & 3);
    // The offsets are signed bytes of the word.
    const int x = (int)((w >> 8) & 0xff), y = (int)((w >> 16) & 0xff);
    // A byte of 254 becomes 254 - 256 = -2; picanmWord turns -2 back into 254.
    p.xoffset = x < 128 ? x : x - 256;
    p.yoffset = y < 128 ? y : y - 256;
    p.speed = (int)((w >> 24) & 15);
    p.view = (int)((w >> 28) & 15);
    return p;
}

int32_t picanmWord(const Picanm& p)
{
    // The masks keep a value that is too large from spilling into the neighbouring fields: frames
    // = 33 is stored as 1.
    return (int32_t)((uint32_t)(p.frames & 31) | (uint32_t)(p.bit5 & 1) << 5 | (uint32_t)(p.kind & 3) << 6 |
                     (uint32_t)(uint8_t)(int8_t)p.xoffset << 8 | (uint32_t)(uint8_t)(int8_t)p.yoffset << 16 |
                     (uint32_t)(p.speed & 15) << 24 | (uint32_t)(p.view & 15) << 28);
}

}  // namespace art
