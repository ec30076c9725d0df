// The picture importer on any bytes: PNG and GIF reading, sheets, the tile
// chunk and colour matching. The first byte chooses the options.
#include <cstddef>
#include <cstdint>

#include "art/import.h"
#include "mkdemo/palette.h"

namespace {

const art::PaletteMatcher& matcher()
{
    static const art::PaletteMatcher m = [] {
        const demo::Palette p = demo::gamePalette();
        art::GamePalette pal;
        for (int i = 0; i < 256; i++)
            pal[(size_t)i] = {p[(size_t)i].r, p[(size_t)i].g, p[(size_t)i].b};
        return art::PaletteMatcher(pal, demo::shadeTable(p, 0));
    }();
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    art::ImportOptions o;
    o.match.dither = static_cast<art::Dither>(mode % 3);
    o.match.shadeSafe = mode & 4;
    if (mode & 8) {
        o.gridColumns = 1 + (mode >> 6);
        o.gridRows = 1;
    }
    if (mode & 16)
        o.centre = art::CentreMode::Bottom;
    std::vector<art::ImportedTile> tiles;
    std::string error;
    art::importPicture(data + 1, size - 1, matcher(), o, &tiles, &error);
    return 0;
}
