/*
 * Draws contact sheets in memory and writes them as PNG files. Tiles come straight from the
 * TileSet, but the backgrounds are read back from the PCX files in dataDir, so those must exist
 * before the call. A failed picture does not stop the others; it only makes the result false.
 */
#include "mkdemo/preview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gfx/pcx.h"
#include "mkdemo/glyphs.h"
#include "platform/png_writer.h"

namespace demo {

namespace {

// A palette picture whose put drops pixels outside the borders, so tiles and text may run over the
// edge.
struct Sheet {
    int width, height;
    std::vector<uint8_t> pixels;
    void put(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y) * width + x] = c;
    }
    void text(int x, int y, const std::string& s, uint8_t c)
    {
        for (char ch : s) {
            const GlyphShape g = glyphShape(ch);
            for (int r = 0; r < kGlyphRows; r++)
                for (int k = 0; k < g.width; k++)
                    if (g.rows[r][k] == '#')
                        put(x + k, y + r, c);
            x += (g.width ? g.width : 2) + 1;
        }
    }
};

bool writeSheet(const std::string& file, const Sheet& sheet, const Palette& pal)
{
    // The PNG writer is given 6 bits a component, so 255 becomes 63.
    uint8_t palette6[768];
    for (int i = 0; i < 256; i++) {
        palette6[i * 3] = pal[i].r >> 2;
        palette6[i * 3 + 1] = pal[i].g >> 2;
        palette6[i * 3 + 2] = pal[i].b >> 2;
    }
    return platWritePng(file, sheet.width, sheet.height, sheet.pixels.data(), palette6);
}

}  // namespace

bool writePreview(const std::string& dataDir, const std::string& previewDir, const TileSet& tiles, const Palette& pal)
{
    // Shelf packing, two pixels per tile pixel so the art can be judged.
    const int scale = 2, width = 1400, gap = 10;
    struct Place {
        int tile, x, y;
    };
    // Places are collected first because the sheet's height is known only after packing.
    std::vector<Place> places;
    int x = gap, y = gap, shelf = 0;
    for (int t = 0; t < int(tiles.tiles.size()); t++) {
        const artwriter::Tile& tile = tiles.tiles[t];
        // Empty tiles take no room, but the others keep their true numbers.
        if (tile.width <= 0 || tile.height <= 0)
            continue;
        const int w = std::max(tile.width * scale, 40), h = tile.height * scale + 12;
        // A tile that would cross the right edge starts a new shelf below the tallest tile of this
        // one.
        if (x + w + gap > width) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        places.push_back({t, x, y});
        x += w + gap;
        shelf = std::max(shelf, h);
    }
    // y is still the top of the last shelf, so that shelf's height is added.
    Sheet sheet{width, y + shelf + gap, {}};
    sheet.pixels.assign(size_t(sheet.width) * sheet.height, rampIndex(kGrey, 3));
    for (const Place& p : places) {
        const artwriter::Tile& tile = tiles.tiles[p.tile];
        for (int ty = 0; ty < tile.height * scale; ty++)
            for (int tx = 0; tx < tile.width * scale; tx++) {
                // Tile pixels are stored column by column, hence the column times the height.
                // Dividing by scale repeats each pixel in a 2 x 2 block.
                const uint8_t c = tile.pixels[size_t(tx / scale) * tile.height + ty / scale];
                const bool light = ((tx / 8) + (ty / 8)) & 1;
                sheet.put(p.x + tx, p.y + 12 + ty, c == kTransparent ? rampIndex(kGrey, light ? 6 : 5) : c);
            }
        sheet.text(p.x, p.y, std::to_string(p.tile), rampIndex(kGrey, 15));
    }
    bool ok = writeSheet(previewDir + "/tiles.png", sheet, pal);

    for (int i = 0; i < 6; i++) {
        char name[32];
        std::snprintf(name, sizeof(name), "/BACK%02d.PCX", i);
        int w = 0, h = 0;
        unsigned char* pixels = nullptr;
        if (ReadPCX((dataDir + name).c_str(), nullptr, &w, &h, &pixels) != PCX_OK) {
            // free accepts null, so this holds whether or not the reader allocated anything.
            std::free(pixels);
            ok = false;
            continue;
        }
        // The vector copies the pixels, so the reader's buffer can be released at once.
        Sheet back{w, h, std::vector<uint8_t>(pixels, pixels + size_t(w) * h)};
        std::free(pixels);
        std::snprintf(name, sizeof(name), "/back%02d.png", i);
        // writeSheet stands before ok, or an earlier failure would skip the writing.
        ok = writeSheet(previewDir + name, back, pal) && ok;
    }
    return ok;
}

}  // namespace demo
