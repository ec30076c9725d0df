/*
 * Builds the contents of the demo folder in memory and writes them out. writeDemo makes one
 * palette and one tile set and passes them to the writers that need them, so the colour tables,
 * tiles and backgrounds agree. The result of each write goes through report and is and-ed into a
 * running flag, so one failed file makes the final result false without stopping the files after
 * it.
 */
#include "mkdemo/demo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "art/picture.h"
#include "artwriter/artwriter.h"
#include "gfx/pcx.h"
#include "mkdemo/anims.h"
#include "mkdemo/gui.h"
#include "mkdemo/palette.h"
#include "mkdemo/preview.h"
#include "mkdemo/scenes.h"
#include "mkdemo/setup.h"
#include "mkdemo/sounds.h"
#include "mkdemo/tiles.h"
#include "rffwriter/rffwriter.h"

namespace demo {

namespace {

// The position is the variant number passed to tintedPalette: entry 0 is the untinted palette, 1
// to 4 are the tints. Reordering the names would store a tint under another's name.
const char* const kPaletteNames[5] = {"GLOOM", "WATER", "BEAST", "SEWER", "INVULN1"};
// Indexed by the table number that shadeTable hands to recolour, so the order must match the cases
// there: 9 is FLAME in both.
const char* const kShadeNames[15] = {"NORMAL",  "SATURATE", "BEAST", "TOMMY", "SPIDER3", "GRAY", "GRAYISH", "SPIDER1",
                                     "SPIDER2", "FLAME",    "COLD",  "P1",    "P2",      "P3",   "P4"};

// Surface kinds of the attribute file, by what a tile shows.
enum Surface : uint8_t { kSurfNone, kSurfMetal, kSurfFlesh, kSurfFire, kSurfSmoke };

// Sorts by ranges of tile ids, so it depends on the order of the kTile constants: a tile inserted
// inside a range takes that range's kind. The hand range includes its upper end and is tested
// first, so it wins wherever it overlaps another.
Surface surfaceOf(int tile)
{
    if (tile >= kTileMagHand && tile <= kTileEmptyHand)
        return kSurfFlesh;
    if ((tile >= kTilePistol && tile < kTileFlashSmall) || (tile >= kTileCase && tile < kTileDust))
        return kSurfMetal;
    if (tile >= kTileFlashSmall && tile < kTileSmoke)
        return kSurfFire;
    if ((tile >= kTileSmoke && tile < kTileCase) || (tile >= kTileDust && tile < kTileScope))
        return kSurfSmoke;
    return kSurfNone;
}

// Hands ok back unchanged, so a write can be checked and reported inside one boolean expression.
bool report(bool ok, const std::string& path)
{
    if (!ok)
        std::fprintf(stderr, "mkdemo: cannot write %s\n", path.c_str());
    return ok;
}

bool writeMainArchive(const std::string& dir, const Palette& pal)
{
    RffWriter rff;
    rff.add(kPaletteNames[0], "PAL", 0, 0, paletteBytes(pal));
    for (int i = 1; i < 5; i++)
        rff.add(kPaletteNames[i], "PAL", 0, 0, paletteBytes(tintedPalette(pal, i)));
    for (int i = 0; i < 15; i++)
        rff.add(kShadeNames[i], "PLU", 0, 0, shadeTable(pal, i));
    rff.add("TRANS", "TLU", 0, 0, translucencyTable(pal));
    // Stored scrambled, so the reader's unscrambling is exercised on every start.
    rff.add("gamma", "DAT", 0, kDictFlagCrypt, gammaTable());
    rff.add("FOG", "FLU", 0, 0, fogTable(pal));
    return report(rff.write(dir + "/GLOOM.RFF", kRffWriterScrambled), dir + "/GLOOM.RFF");
}

bool writeGuiArchive(const std::string& dir)
{
    RffWriter rff;
    rff.add("FONT1", "ZFN", 0, 0, font1());
    rff.add("FONT2", "ZFN", 0, 0, font2());
    rff.add("MOUSE1", "ZBM", 0, 0, mousePointer());
    rff.add("UPARROW", "ZBM", 0, 0, arrowPicture(true));
    rff.add("DNARROW", "ZBM", 0, 0, arrowPicture(false));
    return report(rff.write(dir + "/GUI.RFF", kRffWriterPlain), dir + "/GUI.RFF");
}

bool writeSoundArchive(const std::string& dir)
{
    RffWriter rff;
    for (const Effect& e : buildEffects()) {
        // Both entries of an effect share the sample name. The SFX record carries the numeric id
        // and ends with that name, which ties it to the RAW entry holding the samples.
        rff.add(e.sample, "SFX", uint32_t(e.id), kDictFlagId, effectRecord(e));
        rff.add(e.sample, "RAW", 0, 0, e.samples);
    }
    return report(rff.write(dir + "/SOUNDS.RFF", kRffWriterScrambled), dir + "/SOUNDS.RFF");
}

bool writeTiles(const std::string& dir, const TileSet& set)
{
    bool ok = true;
    const int count = int(set.tiles.size());
    // Cuts the tile list into runs of kTilesPerFile, the last one possibly shorter. If a file held
    // 256, 300 tiles would give 0 to 255 and 256 to 299.
    for (int file = 0; file * kTilesPerFile < count; file++) {
        const int first = file * kTilesPerFile;
        const int last = std::min(count, first + kTilesPerFile);
        std::vector<artwriter::Tile> tiles(set.tiles.begin() + first, set.tiles.begin() + last);
        char name[32];
        std::snprintf(name, sizeof(name), "/TILES%03d.ART", file);
        // The write stands to the left of "&& ok", so it runs even after an earlier failure.
        ok = report(artwriter::writeArt(dir + name, 1, count, first, tiles), dir + name) && ok;
    }
    // Empty tiles and ids from count upwards keep these starting values. The tables are indexed by
    // tile id without a check, so count must not exceed kTileCount.
    std::vector<uint8_t> surface(artwriter::kTileCount, kSurfNone);
    std::vector<int16_t> voxels(artwriter::kTileCount, -1);
    std::vector<int8_t> shades(artwriter::kTileCount, 0);
    for (int t = 0; t < count; t++) {
        if (set.tiles[t].width <= 0)
            continue;
        surface[t] = surfaceOf(t);
        // flashes and sparks glow: drawn brighter than their surroundings
        if ((t >= kTileFlashSmall && t < kTileSmoke) || t >= kTileSpark)
            shades[t] = -8;
    }
    // The true-colour pictures of a few tiles, for the README's walk through
    // an import.
    std::error_code ec;
    std::filesystem::create_directories(dir + "/art", ec);
    for (const SourcePicture& s : set.sources) {
        std::vector<uint8_t> png;
        const std::string path = dir + "/art/" + s.file;
        ok = report(art::encodeRgbaPng(s.width, s.height, s.rgba.data(), &png) && artwriter::writeBytes(path, png),
                    path) &&
             ok;
    }
    ok = report(artwriter::writeSurfaceFile(dir + "/SURFACE.DAT", surface), dir + "/SURFACE.DAT") && ok;
    ok = report(artwriter::writeVoxelFile(dir + "/VOXEL.DAT", voxels), dir + "/VOXEL.DAT") && ok;
    return report(artwriter::writeShadeFile(dir + "/SHADE.DAT", shades), dir + "/SHADE.DAT") && ok;
}

bool writeBackgrounds(const std::string& dir, const Palette& pal)
{
    // Building the cube takes 64 x 64 x 64 = 262144 nearest-colour searches, so one quantizer
    // serves all the backgrounds.
    const Quantizer q(pal);
    bool ok = true;
    for (int i = 0; i < kBackgrounds; i++) {
        const Indexed picture = background(i, q);
        char name[32];
        std::snprintf(name, sizeof(name), "/BACK%02d.PCX", i);
        ok = report(WritePCX((dir + name).c_str(), pal.data(), picture.width, picture.height, picture.pixels.data()) ==
                        PCX_OK,
                    dir + name) &&
             ok;
    }
    return ok;
}

}  // namespace

bool writeDemo(const std::string& dir, const std::string& previewDir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const Palette pal = gamePalette();
    const TileSet tiles = buildTiles(pal);
    bool ok = writeMainArchive(dir, pal);
    ok = writeGuiArchive(dir) && ok;
    ok = writeSoundArchive(dir) && ok;
    ok = writeTiles(dir, tiles) && ok;
    ok = writeBackgrounds(dir, pal) && ok;
    for (const Animation& a : buildAnimations())
        ok = report(artwriter::writeBytes(dir + "/" + a.file, a.bytes), dir + "/" + a.file) && ok;
    const std::string setup = setupText();
    ok = report(artwriter::writeBytes(dir + "/KAFEDIT.CNF", std::vector<uint8_t>(setup.begin(), setup.end())),
                dir + "/KAFEDIT.CNF") &&
         ok;
    // The preview reads the background pictures back from dir, so it has to run after they are
    // written, and only if every write succeeded.
    if (ok && !previewDir.empty()) {
        std::filesystem::create_directories(previewDir, ec);
        ok = report(writePreview(dir, previewDir, tiles, pal), previewDir);
    }
    return ok;
}

}  // namespace demo
