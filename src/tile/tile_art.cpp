/*
 * Carries palette, shade and tile data between the engine's tables and the art module's value
 * types, copying in both directions so no result points into engine memory. Placing new tiles
 * reads the whole ART set, changes it in memory and writes it back in one step.
 */
#include "tile/tile_art.h"

#include <filesystem>

#include "art/art_set.h"
#include "config/config.h"
#include "engine/engine.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tile/tile.h"

art::GamePalette tileGamePalette()
{
    art::GamePalette pal{};
    // With no palette loaded the result keeps its zero entries.
    if (!palTable[0])
        return pal;
    for (int i = 0; i < 256; i++)
        pal[(size_t)i] = {palTable[0][i].r, palTable[0][i].g, palTable[0][i].b};
    return pal;
}

art::PaletteMatcher tileMatcher()
{
    // An empty vector tells the matcher there is no shade table.
    std::vector<uint8_t> shades;
    if (palookup[0])
        shades.assign(palookup[0], palookup[0] + 64 * 256);
    return art::PaletteMatcher(tileGamePalette(), std::move(shades));
}

art::ArtTile tileArtTile(int32_t nTile)
{
    art::ArtTile tile;
    tile.width = tilesizx[nTile];
    tile.height = tilesizy[nTile];
    tile.picanm = picanm[nTile];
    if (!tile.empty()) {
        const uint8_t* pixels = tileLoadTile(nTile);
        tile.pixels.assign(pixels, pixels + (size_t)tile.width * tile.height);
    }
    return tile;
}

bool tilePlaceTiles(int32_t first, const std::vector<art::ArtTile>& tiles, TilePlacement* placement, std::string* error)
{
    art::ArtSet set;
    if (!art::readArtSet(gTilesBaseName, &set, error) || !art::placeTiles(&set, first, tiles, error))
        return false;
    // Names are gathered before the write, so the list cannot depend on what writeArtSet does to
    // the changed flags.
    std::vector<std::string> changed;
    for (const art::ArtSetFile& f : set.files)
        if (f.changed) {
            changed.push_back(f.path);
            changed.push_back(f.backup);
        }
    const bool written = art::writeArtSet(&set, error);
    placement->written = changed;
    for (const char* name : {"SURFACE.DAT", "VOXEL.DAT", "SHADE.DAT"})
        placement->written.push_back(platResolveName(name));
    const int file = art::artSetFileOf(set, first);
    placement->artFile = file >= 0 ? std::filesystem::path(set.files[(size_t)file].path).filename().string() : "";
    return written;
}
