/*
 * Turns the bytes of a picture file into tiles. readPicture gives the frames, cells cuts each of
 * them up when the options describe a sheet, and pictureToTile makes one tile from each resulting
 * picture. importPictureFile reads the file first and then hands over to importPicture. Pixels
 * stay row by row until tileColumns turns them into the column order of a tile. A failure returns
 * false with the reason in *error, and tiles appended before it stay in the caller's vector.
 */
#include "art/import.h"

#include <algorithm>
#include <cstddef>

#include "services/file.h"

namespace art {

namespace {

// Compares as many entries as the picture has, so a table of 16 colours equal to the palette's
// first 16 counts as the game's. An empty table is refused, because the loop would find nothing
// against it.
bool isGamePalette(const std::vector<Rgb8>& colours, const GamePalette& palette)
{
    for (size_t i = 0; i < colours.size() && i < 256; i++)
        if (colours[i].r != palette[i].r || colours[i].g != palette[i].g || colours[i].b != palette[i].b)
            return false;
    return !colours.empty();
}

// The rectangle must lie inside p, since the iterators are not checked; cells makes sure of it by
// dividing the size evenly first. The tile chunk is not carried over, so a cell gets its centre
// from the options or its own middle.
Picture cut(const Picture& p, int x0, int y0, int width, int height)
{
    Picture c;
    c.width = width;
    c.height = height;
    c.indexed = p.indexed;
    c.colours = p.colours;
    for (int y = y0; y < y0 + height; y++) {
        // In a picture 64 wide, a cell at x0 32, y0 16 begins at 16 * 64 + 32 = 1056.
        const std::ptrdiff_t from = (std::ptrdiff_t)y * p.width + x0;
        c.rgb.insert(c.rgb.end(), p.rgb.begin() + from, p.rgb.begin() + from + width);
        c.alpha.insert(c.alpha.end(), p.alpha.begin() + from, p.alpha.begin() + from + width);
        if (p.indexed)
            c.indices.insert(c.indices.end(), p.indices.begin() + from, p.indices.begin() + from + width);
    }
    return c;
}

// The cells of a sheet, row by row.
bool cells(const Picture& p, const ImportOptions& o, std::vector<Picture>* out, std::string* error)
{
    int cw = o.cellWidth, ch = o.cellHeight;
    // A grid wins over a cell size when both are given. A sheet of 128 x 64 with a grid of 4 x 2
    // gives cells of 32 x 32.
    if (o.gridColumns > 0) {
        if (p.width % o.gridColumns || p.height % o.gridRows) {
            *error = std::to_string(p.width) + " x " + std::to_string(p.height) + " does not divide into " +
                     std::to_string(o.gridColumns) + " x " + std::to_string(o.gridRows) + " cells";
            return false;
        }
        cw = p.width / o.gridColumns;
        ch = p.height / o.gridRows;
    } else if (p.width % cw || p.height % ch) {
        *error = std::to_string(p.width) + " x " + std::to_string(p.height) + " is not a whole number of " +
                 std::to_string(cw) + " x " + std::to_string(ch) + " cells";
        return false;
    }
    for (int y = 0; y < p.height; y += ch)
        for (int x = 0; x < p.width; x += cw)
            out->push_back(cut(p, x, y, cw, ch));
    return true;
}

}  // namespace

std::vector<uint8_t> tileRows(const ArtTile& tile)
{
    if (tile.empty())
        return {};
    const int w = tile.width, h = tile.height;
    std::vector<uint8_t> rows((size_t)w * h);
    // With a height of 3, the pixel at x 2, y 1 is entry 2 * 3 + 1 = 7 of the tile.
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++)
            rows[(size_t)y * w + x] = tile.pixels[(size_t)x * h + y];
    return rows;
}

// The inverse of tileRows for the same size; rows must hold width * height entries.
std::vector<uint8_t> tileColumns(int width, int height, const std::vector<uint8_t>& rows)
{
    std::vector<uint8_t> columns((size_t)width * height);
    for (int x = 0; x < width; x++)
        for (int y = 0; y < height; y++)
            columns[(size_t)x * height + y] = rows[(size_t)y * width + x];
    return columns;
}

bool pictureToTile(const Picture& p, const PaletteMatcher& matcher, const ImportOptions& o, ImportedTile* out,
                   std::string* error)
{
    // A chunk's animation attributes survive even when the options replace its centre, as only the
    // two offsets are overwritten below.
    Picanm fields = picanmFields(p.hasTileChunk ? p.picanm : 0);
    if (o.centre != CentreMode::Default || !p.hasTileChunk) {
        const int cx = o.centre == CentreMode::Given ? o.centreX : p.width / 2;
        const int cy = o.centre == CentreMode::Given    ? o.centreY
                       : o.centre == CentreMode::Bottom ? p.height
                                                        : p.height / 2;
        // Offsets count from the halved size, rounded down. Bottom on a picture 100 high gives dy
        // = 100 - 50 = 50; the tallest picture it accepts is 254 high, with dy = 254 - 127 = 127.
        const int dx = cx - p.width / 2, dy = cy - p.height / 2;
        if (dx < -128 || dx > 127 || dy < -128 || dy > 127) {
            *error = "its centre " + std::to_string(cx) + "," + std::to_string(cy) + " lies " + std::to_string(dx) +
                     "," + std::to_string(dy) + " from the middle of its " + std::to_string(p.width) + " x " +
                     std::to_string(p.height) + " pixels; a tile's centre may lie -128 to 127 from it";
            return false;
        }
        fields.xoffset = dx;
        fields.yoffset = dy;
    }
    const size_t count = (size_t)p.width * p.height;
    std::vector<uint8_t> opaque(count);
    for (size_t i = 0; i < count; i++)
        opaque[i] = p.alpha[i] >= o.alphaThreshold &&
                    !(o.keyGiven && p.rgb[i].r == o.key.r && p.rgb[i].g == o.key.g && p.rgb[i].b == o.key.b);

    ImportedTile t;
    std::vector<uint8_t> rows;
    // Kept indices need no matching, so meanError and maxError stay 0 on this path.
    if (p.indexed && isGamePalette(p.colours, matcher.palette())) {
        t.keptIndices = true;
        rows = p.indices;
        for (size_t i = 0; i < count; i++)
            if (!opaque[i])
                rows[i] = 255;
    } else {
        // The centre is rebuilt from the offsets, so one that came from a chunk reaches the
        // matcher too.
        const Matched m = matcher.match(p.width, p.height, p.rgb, opaque, p.width / 2 + fields.xoffset,
                                        p.height / 2 + fields.yoffset, o.match);
        rows = m.indices;
        t.meanError = m.meanError;
        t.maxError = m.maxError;
    }
    t.shadeError = matcher.shadeError(rows, p.rgb);
    // The casts lose nothing for pictures from readPicture, whose sides are at most 32767.
    t.tile.width = (int16_t)p.width;
    t.tile.height = (int16_t)p.height;
    t.tile.picanm = picanmWord(fields);
    t.tile.pixels = tileColumns(p.width, p.height, rows);
    *out = std::move(t);
    return true;
}

bool importPictureFile(const std::string& path, const PaletteMatcher& matcher, const ImportOptions& options,
                       std::vector<ImportedTile>* tiles, std::string* error)
{
    // Only a regular file is read: a named pipe would hold the caller for ever.
    std::vector<uint8_t> bytes;
    const FileInput read = FileReadInput(path.c_str(), (int64_t)kMaxPictureFileBytes, &bytes);
    // Tested ahead of ok() to give the size its own message. The figure restates
    // kMaxPictureFileBytes, 512 << 20 bytes, and must change with it.
    if (read.status == FileInputStatus::TooLarge) {
        *error = "larger than 512 MiB";
        return false;
    }
    if (!read.ok()) {
        *error = "cannot be read: " + read.reason();
        return false;
    }
    return importPicture(bytes.data(), bytes.size(), matcher, options, tiles, error);
}

bool importPicture(const uint8_t* data, size_t size, const PaletteMatcher& matcher, const ImportOptions& options,
                   std::vector<ImportedTile>* tiles, std::string* error)
{
    std::vector<Picture> frames;
    if (!readPicture(data, size, &frames, error))
        return false;
    std::vector<Picture> pictures;
    const bool sheet = options.gridColumns > 0 || options.cellWidth > 0;
    for (const Picture& frame : frames) {
        if (!sheet) {
            pictures.push_back(frame);
        } else if (!cells(frame, options, &pictures, error)) {
            return false;
        }
    }
    for (size_t k = 0; k < pictures.size(); k++) {
        ImportedTile t;
        if (!pictureToTile(pictures[k], matcher, options, &t, error)) {
            // The number counts from 1 over all pictures and does not restart at a new frame: with
            // 4 cells a frame, the first cell of the second frame is cell 5.
            if (pictures.size() > 1)
                *error = (sheet ? "cell " : "frame ") + std::to_string(k + 1) + ": " + *error;
            return false;
        }
        tiles->push_back(std::move(t));
    }
    return true;
}

}  // namespace art
