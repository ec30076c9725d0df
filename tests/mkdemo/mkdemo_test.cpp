// The demo data kit: the same bytes on every run, and a folder that the
// editor's own readers open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "anim/kaf.h"
#include "config/config.h"
#include "engine/engine.h"
#include "gfx/formats.h"
#include "gfx/pcx.h"
#include "mkdemo/palette.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "services/error.h"
#include "sound/sound.h"
#include "tile/tile.h"

namespace {

namespace fs = std::filesystem;

// The iterators read raw characters, so no whitespace is skipped. A file that cannot be opened
// gives an empty vector, not an error.
std::vector<uint8_t> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The demo folder of the test run (made by the CTest fixture), as the current
// folder of every test.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(dir() / "KAFEDIT.CNF")) << "no demo folder at " << dir();
        errReset();
        // 32 << 20 is 32 MiB. Each test gets a fresh heap, so what one test loads is not there for
        // the next.
        heap = new ZHeap(32 << 20);
        // The heap pointer is a static member shared by all Resource objects, so it must be set
        // before a test opens its first archive.
        Resource::heap = heap;
        // The old folder is saved before the change, because TearDown has to return to it.
        oldDir = fs::current_path();
        fs::current_path(dir());
    }
    void TearDown() override
    {
        fs::current_path(oldDir);
        // The purge list is a ring through its head, and a head that points to itself is an empty
        // list. It is shared between tests, so it must be emptied along with the heap, or the next
        // test would follow links left by this one.
        Resource::purgeHead.next = Resource::purgeHead.prev = &Resource::purgeHead;
        // The shared pointer is cleared before the heap goes, so it never points to freed memory.
        Resource::heap = nullptr;
        delete heap;
    }

    static fs::path dir() { return KAF_DEMO_DIR; }

    ZHeap* heap = nullptr;
    fs::path oldDir;
};

// A second run, into a folder the program has to create, writes what the
// fixture's run wrote.
TEST_F(DemoTest, TwoRunsWriteTheSameFilesByteForByte)
{
    const fs::path root = fs::path(KAF_BINARY_DIR) / "mkdemo_runs", second = root / "second" / "nested";
    // Leftovers of an earlier test run would otherwise count as files of this one, and the program
    // would not have to create the folder.
    fs::remove_all(root);
    const std::string command = std::string(MKDEMO_PROGRAM) + " " + second.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The keys are paths relative to each root, so that files in subfolders such as art can be
    // matched across the two runs.
    std::map<std::string, std::vector<uint8_t>> first;
    for (const auto& entry : fs::recursive_directory_iterator(dir()))
        if (entry.is_regular_file())
            first[fs::relative(entry.path(), dir()).string()] = fileBytes(entry.path());
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(second)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = fs::relative(entry.path(), second).string();
        names.insert(name);
        ASSERT_TRUE(first.count(name)) << name;
        // The vectors are compared inside EXPECT_TRUE, so a mismatch prints the file's name rather
        // than its bytes.
        EXPECT_TRUE(first[name] == fileBytes(entry.path())) << name << " differs";
    }
    // The loop showed that each file of the second run is in the first; equal counts then rule out
    // a file that the second run missed.
    EXPECT_EQ(names.size(), first.size());
    for (const char* name : {"KAFEDIT.CNF", "GLOOM.RFF", "GUI.RFF", "SOUNDS.RFF", "TILES000.ART", "TILES001.ART",
                             "SURFACE.DAT", "VOXEL.DAT", "SHADE.DAT", "BACK00.PCX", "BACK05.PCX", "RAISE.KAF",
                             "FIRE.KAF", "RELOAD.KAF", "AIM.KAF", "art/flash.png", "art/smoke.png", "art/sparks.png"})
        EXPECT_TRUE(first.count(name)) << name;
}

// A missing folder and an unknown option must both end with a failure status. The messages are
// thrown away to keep the test log readable.
TEST_F(DemoTest, UsageWithoutAFolder)
{
    EXPECT_NE(std::system((std::string(MKDEMO_PROGRAM) + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((std::string(MKDEMO_PROGRAM) + " --bogus x 2>/dev/null").c_str()), 0);
}

TEST_F(DemoTest, MainArchiveHoldsEveryTableAtItsSize)
{
    Resource res;
    res.Init("GLOOM.RFF", nullptr);
    const std::pair<const char*, const char*> items[] = {
        {"GLOOM", "PAL"},  {"WATER", "PAL"},    {"BEAST", "PAL"},   {"SEWER", "PAL"},   {"INVULN1", "PAL"},
        {"NORMAL", "PLU"}, {"SATURATE", "PLU"}, {"BEAST", "PLU"},   {"TOMMY", "PLU"},   {"SPIDER3", "PLU"},
        {"GRAY", "PLU"},   {"GRAYISH", "PLU"},  {"SPIDER1", "PLU"}, {"SPIDER2", "PLU"}, {"FLAME", "PLU"},
        {"COLD", "PLU"},   {"P1", "PLU"},       {"P2", "PLU"},      {"P3", "PLU"},      {"P4", "PLU"},
        {"TRANS", "TLU"},  {"gamma", "DAT"},    {"FOG", "FLU"},
    };
    for (const auto& [name, type] : items) {
        DICTNODE* node = res.Lookup(name, type);
        ASSERT_NE(node, nullptr) << name << "." << type;
        // The sizes follow from the type: a palette has 256 colours of 3 bytes, 768 in all; a
        // shade table has 64 rows of 256; the gamma table has 16 rows of 256; and a blend table or
        // fog table has 256 rows of 256.
        const int32_t expected = std::strcmp(type, "PAL") == 0   ? 768
                                 : std::strcmp(type, "PLU") == 0 ? 64 * 256
                                 : std::strcmp(type, "DAT") == 0 ? 16 * 256
                                                                 : 256 * 256;
        EXPECT_EQ(node->size, expected) << name << "." << type;
    }

    // The game palette keeps 255 apart; its first shade row is the identity,
    // and no table turns a visible colour into the transparent one.
    const RGB* pal = static_cast<const RGB*>(res.Lock(res.Lookup("GLOOM", "PAL")));
    EXPECT_EQ(pal[0].r + pal[0].g + pal[0].b, 0);
    // Colours 0 and 15 are the black and white ends of the grey ramp that the blend checks below
    // rely on.
    EXPECT_EQ(pal[15].r, 255);
    const uint8_t* normal = static_cast<const uint8_t*>(res.Lock(res.Lookup("NORMAL", "PLU")));
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(normal[i], i);
    for (const auto& [name, type] : items) {
        if (std::strcmp(type, "PLU") != 0)
            continue;
        // The column loop stops before 255, as the transparent colour itself is free to map to
        // 255.
        const uint8_t* table = static_cast<const uint8_t*>(res.Lock(res.Lookup(name, type)));
        for (int row = 0; row < 64; row++)
            for (int i = 0; i < 255; i++)
                ASSERT_NE(table[row * 256 + i], 255) << name << " row " << row << " colour " << i;
        // the last row is dark
        EXPECT_LT(pal[table[63 * 256 + 15]].r, 40) << name;
        // This matches the Lock at the top of the loop. NORMAL is locked twice for a while, and
        // its outer lock is given back at the end of the test.
        res.Unlock(res.Lookup(name, type));
    }
    // A colour blended with itself stays; black and white blend to the greys
    // a third and two thirds of the way.
    const uint8_t* trans = static_cast<const uint8_t*>(res.Lock(res.Lookup("TRANS", "TLU")));
    EXPECT_EQ(trans[7 * 256 + 7], 7);
    // The row is one colour and the column the other, and the column weighs two thirds: black row
    // and white column give grey 10 of 15, and the swapped pair gives 5. The table is therefore
    // not symmetric.
    EXPECT_EQ(trans[0 * 256 + 15], 10);
    EXPECT_EQ(trans[15 * 256 + 0], 5);

    // The gamma table is stored scrambled; what the reader hands out is plain.
    DICTNODE* gamma = res.Lookup("gamma", "DAT");
    // The flag shows that the entry is stored scrambled, so the plain rows read below prove that
    // Lock decoded it.
    EXPECT_TRUE(gamma->flags & kDictFlagCrypt);
    const uint8_t* rows = static_cast<const uint8_t*>(res.Lock(gamma));
    for (int v = 0; v < 256; v++)
        EXPECT_EQ(rows[v], v);
    // Row 0 leaves values alone, and the last row brightens: 64 must come out higher.
    EXPECT_GT(rows[15 * 256 + 64], 64);
    res.Unlock(gamma);
    res.Unlock(res.Lookup("TRANS", "TLU"));
    res.Unlock(res.Lookup("NORMAL", "PLU"));
    res.Unlock(res.Lookup("GLOOM", "PAL"));
}

// The engine's first translucency level looks up [screen * 256 + tile], the
// second [tile * 256 + screen]: over every background the two levels give
// other colours, and the first keeps nearer the tile.
TEST_F(DemoTest, TranslucencyLevelsDifferOverEveryBackground)
{
    Resource res;
    res.Init("GLOOM.RFF", nullptr);
    const RGB* pal = static_cast<const RGB*>(res.Lock(res.Lookup("GLOOM", "PAL")));
    const uint8_t* trans = static_cast<const uint8_t*>(res.Lock(res.Lookup("TRANS", "TLU")));
    // The squared distance between two palette colours. The root is not needed, since distances
    // are only compared with each other or with a squared limit.
    auto distance = [&](int a, int b) {
        const int dr = pal[a].r - pal[b].r, dg = pal[a].g - pal[b].g, db = pal[a].b - pal[b].b;
        return dr * dr + dg * dg + db * db;
    };
    // smoke grey, flame orange, blued steel
    const uint8_t tileColours[3] = {demo::rampIndex(demo::kGrey, 10), demo::rampIndex(demo::kFire, 11),
                                    demo::rampIndex(demo::kSteel, 7)};
    for (int i = 0; i < 6; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "BACK%02d.PCX", i);
        int w = 0, h = 0;
        unsigned char* pixels = nullptr;
        // ReadPCX hands over a pixel buffer that the caller must free. The palette is not wanted
        // here, so null is passed for it.
        ASSERT_EQ(ReadPCX(name, nullptr, &w, &h, &pixels), PCX_OK) << name;
        for (uint8_t tile : tileColours) {
            int differ = 0, nearer = 0, apart = 0;
            for (int p = 0; p < w * h; p++) {
                const uint8_t screen = pixels[p];
                // The limit is squared to match distance, so it stands for 96 steps in colour
                // space.
                if (distance(screen, tile) < 96 * 96)
                    continue;  // too alike to tell apart in any blend
                apart++;
                // The column of the table weighs more. Level 1 has the tile in the column and so
                // stays nearer to it; level 2 has the screen there.
                const uint8_t level1 = trans[screen * 256 + tile], level2 = trans[tile * 256 + screen];
                differ += level1 != level2;
                nearer += distance(level1, tile) < distance(level2, tile);
            }
            // With no pixels to judge, the two checks below would read 0 >= 0 and pass without
            // testing anything.
            ASSERT_GT(apart, 0) << name;
            // A share of 98 percent in whole numbers: of 50000 pixels that are far enough apart,
            // at least 49000 must differ. The rest allows for blends that land on the same palette
            // colour.
            EXPECT_GE(differ * 100, apart * 98) << name << " colour " << int(tile);
            EXPECT_GE(nearer * 100, apart * 98) << name << " colour " << int(tile);
        }
        std::free(pixels);
    }
    res.Unlock(res.Lookup("TRANS", "TLU"));
    res.Unlock(res.Lookup("GLOOM", "PAL"));
}

TEST_F(DemoTest, GuiArchiveHoldsTwoFontsOfBothKindsAndThePictures)
{
    Resource res;
    res.Init("GUI.RFF", nullptr);
    const uint16_t kinds[2] = {FONT_MONO, FONT_COLOR};
    const char* const fonts[2] = {"FONT1", "FONT2"};
    for (int i = 0; i < 2; i++) {
        DICTNODE* node = res.Lookup(fonts[i], "ZFN");
        ASSERT_NE(node, nullptr);
        // The size is checked before the header is read through the pointer.
        ASSERT_GT(node->size, kZFontHeader);
        const ZFONT* font = static_cast<const ZFONT*>(res.Lock(node));
        EXPECT_EQ(font->type, kinds[i]);
        // readable: every letter and digit has a picture within the font, and
        // proportional: "i" is narrower than "m"
        for (int c = '0'; c <= 'z'; c++) {
            // The range from '0' to 'z' also holds punctuation, which is skipped.
            if (!std::isalnum(c))
                continue;
            const ZGLYPH& g = font->glyphs[c];
            EXPECT_GT(g.cols, 0) << char(c);
            EXPECT_LE(g.advance, 7) << char(c);
            // The one-bit font stores whole bytes for each column, so 10 rows take 2 bytes; the
            // colour font takes a byte for each pixel.
            const int32_t bytes = font->type == FONT_MONO ? g.cols * ((g.rows + 7) / 8) : g.cols * g.rows;
            // The sum is made in 64 bits, so a huge offset cannot wrap around and seem to fit.
            EXPECT_LE(int64_t(kZFontHeader) + g.offset + bytes, node->size) << char(c);
        }
        EXPECT_LT(font->glyphs['i'].advance, font->glyphs['m'].advance);
        // The space needs an advance even if it has no picture, or words would run together.
        EXPECT_GT(font->glyphs[' '].advance, 0);
        res.Unlock(node);
    }
    DICTNODE* mouse = res.Lookup("MOUSE1", "ZBM");
    ASSERT_NE(mouse, nullptr);
    const ZBITMAP* pointer = static_cast<const ZBITMAP*>(res.Lock(mouse));
    EXPECT_EQ(pointer->bitModel, BM_TRAW);
    // In the first row the last column is at index cols - 1.
    EXPECT_EQ(pointer->data[pointer->cols - 1], pointer->tcolor);  // the top right corner shows through
    // The size must match exactly, so the entry is neither cut short nor padded.
    EXPECT_EQ(mouse->size, kZBitmapHeader + pointer->stride * pointer->rows);
    res.Unlock(mouse);
    for (const char* name : {"UPARROW", "DNARROW"}) {
        DICTNODE* node = res.Lookup(name, "ZBM");
        ASSERT_NE(node, nullptr) << name;
        const ZBITMAP* arrow = static_cast<const ZBITMAP*>(res.Lock(node));
        EXPECT_EQ(arrow->cols, 11);
        EXPECT_EQ(arrow->rows, 10);
        res.Unlock(node);
    }
}

TEST_F(DemoTest, SoundArchiveHoldsEffectsWithTheirSamplesAtEveryRate)
{
    Resource res;
    res.Init("SOUNDS.RFF", nullptr);
    std::set<int32_t> rates;
    int effects = 0;
    bool looping = false;
    for (int32_t i = 0; i < res.Count(); i++) {
        DICTNODE* node = res.Entry(i);
        // The type is compared by its three characters, with no reliance on a terminating zero.
        if (std::memcmp(node->type, "SFX", 3) != 0)
            continue;
        effects++;
        // Finding the same node by its number shows that no other effect found by this lookup
        // shares the id.
        ASSERT_EQ(res.Lookup(node->id, "SFX"), node);
        const uint8_t* data = static_cast<const uint8_t*>(res.Lock(node));
        SFXHEADER header;
        char name[16];
        // The record gives the playing values and the name of the RAW entry that holds the sample.
        // Both go into locals, so the node can be unlocked right after.
        ASSERT_EQ(sndReadEffect(data, node->size, &header, name, sizeof name), EffectRecord::Ok);
        res.Unlock(node);
        rates.insert(sndGetRate(header.format));
        DICTNODE* sample = res.Lookup(name, "RAW");
        ASSERT_NE(sample, nullptr) << name;
        EXPECT_GT(sample->size, 500) << name;
        // A loop that started at or past the end of the sample would have nothing to repeat.
        EXPECT_LT(header.loopStart, sample->size) << name;
        looping |= header.loopStart > 0;
        // unsigned 8-bit, starting from silence (128) without a pop
        const uint8_t* pcm = static_cast<const uint8_t*>(res.Lock(sample));
        EXPECT_EQ(pcm[0], 128) << name;
        res.Unlock(sample);
    }
    EXPECT_GE(effects, 8);
    // Each of the three rates must occur and no other, which the comparison of whole sets checks.
    EXPECT_EQ(rates, (std::set<int32_t>{11025, 22050, 44100}));
    EXPECT_TRUE(looping);
}

TEST_F(DemoTest, TilesOpenWithTheirAttributesAndAnimations)
{
    std::snprintf(gTilesBaseName, sizeof gTilesBaseName, "TILES");
    // Tile tables are global, so what an earlier test loaded is cleared first. The base name must
    // be set before tileInit, which finds its files by it.
    tileReset();
    // The kit has two tile files, TILES000.ART and TILES001.ART.
    ASSERT_EQ(tileInit(), 2);
    int tiles = 0, full = 0, gaps = 0;
    std::set<int> kinds;
    for (int t = 0; t < numtiles; t++) {
        // A tile number without a picture has width 0 and is a gap, not an error.
        if (tilesizx[t] <= 0) {
            gaps++;
            continue;
        }
        tiles++;
        EXPECT_LE(tilesizx[t], 320);
        EXPECT_LE(tilesizy[t], 200);
        full += tilesizx[t] == 320 && tilesizy[t] == 200;
        // Bits 6 and 7 hold the kind of animation, and 0 means that the tile stands still.
        if (picanm[t] & 0xC0)
            kinds.insert((picanm[t] >> 6) & 3);
        // every frame of an animation is there
        const int frames = picanm[t] & 0x1F;
        for (int k = 1; k <= frames; k++) {
            // Kind 3 runs backwards: a tile 40 with 3 further frames uses 39, 38 and 37, while the
            // other kinds use 41, 42 and 43.
            const int frame = ((picanm[t] >> 6) & 3) == 3 ? t - k : t + k;
            EXPECT_GT(tilesizx[frame], 0) << "tile " << t << " frame " << k;
        }
    }
    EXPECT_GE(tiles, 100);
    // Some tile numbers must stay empty, so that code which walks the tiles meets gaps in the demo
    // data.
    EXPECT_GT(gaps, 50);
    EXPECT_GE(full, 3);
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3}));
    // weapon poses carry offsets that put their hot spot off centre
    EXPECT_NE(picanm[32] & 0xFFFF00, 0);
    // pixels read back; colour 255 shows through around a muzzle flash
    const uint8_t* flash = tileLoadTile(96);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash[0], 255);
    EXPECT_EQ(voxelIndex[32], -1);
    EXPECT_NE(surfType[32], 0);
    // The tables are cleared again, so that later tests do not start with these tiles.
    tileReset();
}

TEST_F(DemoTest, BackgroundsOfThreeSizes)
{
    std::set<std::pair<int, int>> sizes;
    for (int i = 0; i < 6; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "BACK%02d.PCX", i);
        RGB palette[256];
        int w = 0, h = 0;
        unsigned char* pixels = nullptr;
        ASSERT_EQ(ReadPCX(name, palette, &w, &h, &pixels), PCX_OK) << name;
        std::free(pixels);
        sizes.insert({w, h});
        EXPECT_EQ(palette[255].r, 255) << name;
    }
    EXPECT_TRUE(sizes.count({320, 200}));
    EXPECT_TRUE(sizes.count({640, 480}));
    // One background must be smaller than the view in both directions; being narrow or low alone
    // is not enough.
    EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [](auto s) { return s.first < 320 && s.second < 200; }));
}

TEST_F(DemoTest, SetupFileReadsEverySection)
{
    // The settings are globals. Resetting them first makes sure that the values checked below come
    // from the file and not from an earlier test.
    CONFIG_ResetSettings();
    CONFIG_ReadSetup();
    EXPECT_GE(FXDevice, 0);
    EXPECT_EQ(MusicDevice, -1);
    EXPECT_STREQ(gBackground, "BACK");
    EXPECT_EQ(gShowBackground, 1);
    EXPECT_STREQ(gResourceRFF, "GLOOM.RFF");
    EXPECT_STREQ(gTilesBaseName, "TILES");
    EXPECT_EQ(SBConfig.address, 0x220);
    EXPECT_EQ(ControllerType, 1);
    EXPECT_STREQ(PlayerName, "ARTIST");
    EXPECT_EQ(gAimReticle, 1);
    // every game function has a key
    for (int f = 0; f < kNumGameFunctions; f++)
        EXPECT_NE(CONTROL_Table().keys[f][0], 0) << gamefunctions[f];
    // Puts the defaults back, so the demo's setup does not reach the tests that follow.
    CONFIG_ResetSettings();
}

TEST_F(DemoTest, AnimationsUseTilesAndEffectsThatExist)
{
    std::snprintf(gTilesBaseName, sizeof gTilesBaseName, "TILES");
    tileReset();
    ASSERT_EQ(tileInit(), 2);
    Resource sounds;
    sounds.Init("SOUNDS.RFF", nullptr);
    auto kaf = std::make_unique<KAF>();
    int flags = 0, triggers = 0, sounds_ = 0, ranges = 0, pals = 0, shades = 0;
    int files = 0;
    std::set<int> shown;  // the tiles some layer shows, with the frames of animated ones
    for (const auto& entry : fs::directory_iterator(dir())) {
        if (entry.path().extension() != ".KAF")
            continue;
        files++;
        const std::vector<uint8_t> image = fileBytes(entry.path());
        // LoadImage must accept the bytes and copy them into kaf, which is used again for the next
        // file.
        ASSERT_EQ(kaf->LoadImage(image.data(), int32_t(image.size())), KafImage::Copied);
        ASSERT_GT(kaf->nFrames, 3);
        // The files end with their last frame: 9 frames take 36 + 9 x 204 = 1872 bytes.
        EXPECT_EQ(int32_t(image.size()), kKafHeaderSize + kaf->nFrames * 204);
        EXPECT_EQ(kaf->duration, kaf->nFrames * kaf->ticksPerFrame);
        for (int f = 0; f < kaf->nFrames; f++) {
            const FRAMEINFO& frame = kaf->frames[f];
            // The comparison adds 0 or 1, so this counts the frames that have a trigger.
            triggers += frame.triggerId > 0;
            if (frame.sound.id > 0) {
                sounds_++;
                ranges += frame.sound.range > 0;
                // A sound with a random range may play any id from id to id + range, so sound 10
                // with range 1 needs effects 10 and 11.
                for (int k = 0; k <= frame.sound.range; k++)
                    EXPECT_NE(sounds.Lookup(uint32_t(frame.sound.id + k), "SFX"), nullptr)
                        << entry.path() << " frame " << f;
            }
            for (const TILE_FRAME& layer : frame.layers) {
                // A layer with no tile is empty, and its other fields do not matter.
                if (layer.id <= 0)
                    continue;
                EXPECT_GT(tilesizx[layer.id], 0) << entry.path() << " frame " << f << " tile " << layer.id;
                const int kind = (picanm[layer.id] >> 6) & 3;
                // A still tile shows just itself. An animated one shows its further frames too,
                // downwards for kind 3, so those count as used even if no layer names them.
                for (int k = 0; k <= (kind ? picanm[layer.id] & 0x1F : 0); k++)
                    shown.insert(kind == 3 ? layer.id - k : layer.id + k);
                // The flags of all layers are gathered in one value, from which the end of the
                // test reads that each flag is used at least once.
                flags |= layer.flags;
                pals += layer.pal != 0;
                shades += layer.shade != 0;
            }
        }
    }
    EXPECT_GE(files, 5);
    // The check runs the other way here: each tile that has a picture must be shown by some
    // animation, so a tile added to the kit needs an animation that uses it.
    for (int t = 0; t < numtiles; t++)
        EXPECT_TRUE(tilesizx[t] <= 0 || shown.count(t)) << "no animation shows tile " << t;
    EXPECT_GT(triggers, 0);
    EXPECT_GT(sounds_, 0);
    EXPECT_GT(ranges, 0);
    EXPECT_GT(pals, 0);
    EXPECT_GT(shades, 0);
    for (int flag : {kLayerTranslucent, kLayerTranslucent2, kLayerFlipX, kLayerFlipY, kLayerCorner})
        EXPECT_TRUE(flags & flag) << flag;
    tileReset();
}

// Each animation opens on a picture: some layer of its first frame, placed
// as the engine places it, lies at least partly within the 320 x 200 view.
TEST_F(DemoTest, EveryAnimationStartsWithSomethingInView)
{
    std::snprintf(gTilesBaseName, sizeof gTilesBaseName, "TILES");
    tileReset();
    ASSERT_EQ(tileInit(), 2);
    auto kaf = std::make_unique<KAF>();
    for (const auto& entry : fs::directory_iterator(dir())) {
        if (entry.path().extension() != ".KAF")
            continue;
        const std::vector<uint8_t> image = fileBytes(entry.path());
        ASSERT_EQ(kaf->LoadImage(image.data(), int32_t(image.size())), KafImage::Copied);
        int visible = 0;
        for (const TILE_FRAME& layer : kaf->frames[0].layers) {
            if (layer.id <= 0)
                continue;
            const int w = tilesizx[layer.id], h = tilesizy[layer.id];
            int left = kaf->originX + layer.x, top = kaf->originY + layer.y;
            // A layer with the corner flag is placed by its top left corner. Any other is placed
            // by its centre, moved by the tile's own offsets: a tile 64 wide with offset 0 at x
            // 160 starts at 128.
            if (!(layer.flags & kLayerCorner)) {
                // The offset is a signed byte in bits 8 to 15, so the cast matters: 0xF8 means -8
                // and moves the picture 8 pixels to the right, not 248 to the left.
                left -= w / 2 + int8_t(picanm[layer.id] >> 8);
                top -= h / 2 + int8_t(picanm[layer.id] >> 16);
            }
            // The overlap with the view, which is zero or negative when the picture lies outside:
            // a left edge of 300 and a width of 64 leave 320 - 300 = 20 columns.
            const int across = std::min(left + w, 320) - std::max(left, 0);
            const int down = std::min(top + h, 200) - std::max(top, 0);
            // Both must be positive before they are multiplied, since two negative overlaps would
            // give a positive area.
            if (across > 0 && down > 0)
                visible = std::max(visible, across * down);
        }
        // The largest single layer counts, not the sum: it must show at least 400 pixels, such as
        // 20 by 20. This measures the tile's rectangle, with its transparent pixels included.
        EXPECT_GE(visible, 400) << entry.path().filename();
    }
    tileReset();
}

}  // namespace
