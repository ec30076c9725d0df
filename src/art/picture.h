// Pictures in and out: PNG (libpng) and GIF (giflib) read from memory into
// frames of true colour with alpha, keeping the palette indices of indexed
// pictures; tiles written as indexed PNG in the game's palette.
//
// The tile text chunk. An exported tile carries its centre offsets and
// animation attributes in a PNG tEXt chunk, written before the pixels, with
// the keyword "kaf-tile" and the text
//     "xoffset=X yoffset=Y frames=F kind=K speed=S view=V bit5=B"
// (decimal numbers: offsets -128..127, frames 0..31, kind 0..3, speed 0..15,
// view 0..15, bit5 0..1; the fields of the ART file's animation word, see
// art_file.h). Import restores them; a chunk with a missing or out-of-range
// field is refused, unknown fields are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "art/colour_match.h"

namespace art {

// The largest picture read: a side of a tile at most, and 64 Mi pixels.
constexpr int kMaxPictureSide = 32767;
constexpr size_t kMaxPicturePixels = size_t(1) << 26;

constexpr const char* kTileChunkKeyword = "kaf-tile";

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb8> rgb;       // row by row
    std::vector<uint8_t> alpha;  // 0 to 255 per pixel
    // An indexed picture also keeps its indices and its colour table.
    bool indexed = false;
    std::vector<uint8_t> indices;
    std::vector<Rgb8> colours;
    bool hasTileChunk = false;
    int32_t picanm = 0;  // from the tile chunk
};

// The frames of a PNG (one) or GIF (each frame as shown, composed over the
// ones before it). false with the reason in *error.
bool readPicture(const uint8_t* data, size_t size, std::vector<Picture>* frames, std::string* error);

// The text of the tile chunk for an animation word, and back (false when it
// is not a valid chunk text).
std::string tileChunkText(int32_t picanm);
bool parseTileChunkText(const std::string& text, int32_t* picanm);

// An indexed PNG of width x height indices (row by row) in the palette,
// colour 255 transparent, with the tile chunk when withChunk.
bool encodeTilePng(int width, int height, const uint8_t* indices, const GamePalette& palette, bool withChunk,
                   int32_t picanm, std::vector<uint8_t>* png);
// A true-colour PNG with alpha of width x height RGBA pixels (row by row).
bool encodeRgbaPng(int width, int height, const uint8_t* rgba, std::vector<uint8_t>* png);

}  // namespace art
