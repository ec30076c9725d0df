// The art module: colour matching against a reference computed here, hostile
// pictures, ART sets growing, and kaftool art's round trip over the demo.
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <map>

#include "art/art_set.h"
#include "art/import.h"
#include "artwriter/artwriter.h"
#include "engine/engine.h"
#include "kaftool/kaftool_fixture.h"
#include "mkdemo/palette.h"

namespace {

namespace fs = std::filesystem;
using kaftest::KaftoolTest;
using testrun::RunResult;

// Tests the art code at three levels, using helpers that build the expected values and the input
// files by hand. Matching and picture reading run in memory, against a slow reference search and
// against PNG and GIF bytes whose headers can claim anything. The ART set test works on small
// files in the fixture's folder, reached by relative names. The tool tests run kaftool on a copy
// of the demo and compare the files it leaves behind byte for byte.
art::GamePalette demoPalette()
{
    const demo::Palette p = demo::gamePalette();
    art::GamePalette out;
    for (int i = 0; i < 256; i++)
        out[(size_t)i] = {p[(size_t)i].r, p[(size_t)i].g, p[(size_t)i].b};
    return out;
}

// OKLab in double precision, straight from its definition.
std::array<double, 3> referenceLab(art::Rgb8 c)
{
    // Undoes the sRGB curve, since OKLab is defined on linear light. The curve has a straight part
    // near black: 10 / 255 = 0.0392 is divided by 12.92, while 11 / 255 = 0.0431 already takes the
    // power branch.
    auto lin = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    const double r = lin(c.r), g = lin(c.g), b = lin(c.b);
    // Each row of weights sums to 1, so white gives l = m = s = 1. The last matrix then turns that
    // into lightness 1 with both colour axes at about 0, a quick check when touching these
    // numbers.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

std::vector<uint8_t> bytesOf(const fs::path& path)
{
    const std::string s = testrun::ReadFile(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// ---- hand-made PNG files -----------------------------------------------------

void putBE32(std::string& out, uint32_t v)
{
    // PNG stores its numbers with the highest byte first, whatever the machine's own order: 300 is
    // written as 00 00 01 2C.
    for (int i = 3; i >= 0; i--)
        out.push_back((char)(v >> (8 * i)));
}

std::string chunk(const char* type, const std::string& data)
{
    std::string out;
    putBE32(out, (uint32_t)data.size());
    // The checksum covers the type and the data but not the length, while the length counts the
    // data alone. An empty IEND therefore has length 0 and takes 12 bytes in all.
    std::string body = std::string(type, 4) + data;
    out += body;
    putBE32(out, (uint32_t)crc32(0, (const Bytef*)body.data(), (uInt)body.size()));
    return out;
}

std::string ihdr(uint32_t w, uint32_t h, int depth, int colourType, int interlace = 0)
{
    // The 13 bytes are width, height, depth, colour type, compression, filter and interlace.
    // Nothing is checked here, so that tests can write headers no real encoder would produce.
    std::string d;
    putBE32(d, w);
    putBE32(d, h);
    d += (char)depth;
    d += (char)colourType;
    d += '\0';
    d += '\0';
    d += (char)interlace;
    return chunk("IHDR", d);
}

std::string idat(const std::string& raw)
{
    // compress takes the room available in size and leaves the length used there, so the buffer
    // starts at the worst case and is cut afterwards. The caller's raw data must already have a
    // filter byte in front of each row.
    uLongf size = compressBound((uLong)raw.size());
    std::string out(size, '\0');
    compress((Bytef*)out.data(), &size, (const Bytef*)raw.data(), (uLong)raw.size());
    out.resize(size);
    return chunk("IDAT", out);
}

const std::string kPngMark = "\x89PNG\r\n\x1a\n";

std::vector<uint8_t> toBytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A 2 x 2 true-colour PNG written by libpng with the given depth and interlace.
std::vector<uint8_t> libpngPicture(int depth, int interlace, const std::array<art::Rgb8, 4>& colours)
{
    png_image image{};
    // libpng's simplified interface refuses an image whose version field is not set.
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = depth == 16 ? PNG_FORMAT_LINEAR_RGB : PNG_FORMAT_RGB;
    (void)interlace;
    std::vector<uint8_t> out(4096);
    // In: the room in the buffer; out: the bytes written, to which the buffer is then cut. A 2 x 2
    // picture stays far below 4096 bytes.
    png_alloc_size_t size = out.size();
    if (depth == 16) {
        // Linear 16-bit values: the reader takes the top 8 bits, so use
        // values whose sRGB meaning does not matter for the test.
        std::vector<uint16_t> px;
        // Times 257 repeats the byte in both halves, so 16 becomes 1010h and 255 becomes 65535,
        // and the top 8 bits are the original value.
        for (const art::Rgb8& c : colours)
            for (uint8_t v : {c.r, c.g, c.b})
                px.push_back((uint16_t)(v * 257));
        png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr);
    } else {
        std::vector<uint8_t> px;
        for (const art::Rgb8& c : colours)
            for (uint8_t v : {c.r, c.g, c.b})
                px.push_back(v);
        png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr);
    }
    out.resize(size);
    return out;
}

// ---- the tests -----------------------------------------------------------------

// Every visible pixel gets the palette entry (0 to 254) nearest in OKLab, as
// a brute-force search in double precision finds it; the alpha threshold and
// the key colour make pixels transparent.
TEST(ArtMatch, TrueColourPictureMatchesTheReferencePixelByPixel)
{
    const art::GamePalette pal = demoPalette();
    const art::PaletteMatcher matcher(pal, {});
    const int w = 16, h = 12;
    art::Picture p;
    p.width = w;
    p.height = h;
    // A fixed seed gives the same picture in every run, so a failing pixel can be found again. The
    // upper bits are used because the low bits of such a generator repeat after a few steps.
    uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < w * h; i++) {
        p.rgb.push_back({(uint8_t)next(), (uint8_t)next(), (uint8_t)next()});
        p.alpha.push_back((uint8_t)(i % 7 == 0 ? 100 : 255));
    }
    // Pixel 5 is opaque and equals entry 255 exactly, so a search that included that entry would
    // choose it and turn a visible pixel transparent.
    p.rgb[5] = {255, 0, 255};  // the colour of entry 255 itself
    p.rgb[6] = {1, 2, 3};      // the key
    art::ImportOptions o;
    o.keyGiven = true;
    o.key = {1, 2, 3};
    art::ImportedTile tile;
    std::string error;
    ASSERT_TRUE(art::pictureToTile(p, matcher, o, &tile, &error)) << error;
    // Brings the tile's pixels into the picture's row order, so that index i means the same pixel
    // in both.
    const std::vector<uint8_t> rows = art::tileRows(tile.tile);
    double worst = 0;
    for (int i = 0; i < w * h; i++) {
        // Pixels 0, 7, 14 and so on have alpha 100, and pixel 6 has the key colour. Both kinds
        // must become 255, the transparent index.
        if (i % 7 == 0 || i == 6) {
            EXPECT_EQ(rows[(size_t)i], 255) << i;
            continue;
        }
        const auto c = referenceLab(p.rgb[(size_t)i]);
        int best = 0;
        double bestD = 1e9;
        // Stops at 254, since 255 is kept for transparency. The strict comparison below keeps the
        // lower index when two entries are equally near.
        for (int k = 0; k < 255; k++) {
            const auto e = referenceLab(pal[(size_t)k]);
            const double d = std::hypot(c[0] - e[0], c[1] - e[1], c[2] - e[2]);
            if (d < bestD) {
                bestD = d;
                best = k;
            }
        }
        EXPECT_EQ(rows[(size_t)i], best) << "pixel " << i;
        // The importer reports errors as 100 times the OKLab distance, so the reference is scaled
        // alike before the largest one is compared.
        worst = std::max(worst, bestD * 100);
    }
    EXPECT_NE(rows[5], 255);
    EXPECT_NEAR(tile.maxError, worst, 0.01);
}

// Dithering and the shade-safe choice never pick colour 255 either, and
// ordered dithering follows the tile's centre: the same picture with its
// centre moved by whole matrix steps dithers alike.
TEST(ArtMatch, DitheredPicturesStayOffColour255AndOrderedFollowsTheCentre)
{
    const art::GamePalette pal = demoPalette();
    const demo::Palette dp = demo::gamePalette();
    const art::PaletteMatcher matcher(pal, demo::shadeTable(dp, 0));
    const int w = 24, h = 24;
    std::vector<art::Rgb8> rgb;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            rgb.push_back({(uint8_t)(x * 10), (uint8_t)(y * 10), (uint8_t)(255 - x * 5)});
    // Every pixel is marked opaque, so a 255 in the result can only come from the matching itself.
    const std::vector<uint8_t> opaque(rgb.size(), 1);
    for (art::Dither d : {art::Dither::None, art::Dither::Diffuse, art::Dither::Ordered})
        for (bool safe : {false, true}) {
            const art::Matched m = matcher.match(w, h, rgb, opaque, 12, 12, {d, safe});
            for (uint8_t v : m.indices)
                ASSERT_NE(v, 255);
        }
    // From centre (12, 12) to (4, 20) is 8 pixels on each axis, which leaves the pattern in the
    // same place over the picture. One column to (13, 12) shifts it, and the last check makes sure
    // that shows.
    const art::Matched a = matcher.match(w, h, rgb, opaque, 12, 12, {art::Dither::Ordered, false});
    const art::Matched b = matcher.match(w, h, rgb, opaque, 4, 20, {art::Dither::Ordered, false});
    const art::Matched c = matcher.match(w, h, rgb, opaque, 13, 12, {art::Dither::Ordered, false});
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_NE(a.indices, c.indices);
}

// Pictures that are damaged, too large or unusual are refused with a reason,
// or read as what they show.
TEST(ArtPicture, HostilePicturesAreRefusedOrHandled)
{
    // Each row is a filter byte of 0 followed by two RGB pixels. This sound file is the base for
    // the truncated case, which loses the whole 12-byte IEND and the last 8 bytes of the IDAT
    // chunk.
    const std::string ok2x2rgb = [] {
        std::string raw;
        for (int y = 0; y < 2; y++) {
            raw += '\0';
            raw += std::string("\x10\x20\x30\x40\x50\x60", 6);
        }
        return kPngMark + ihdr(2, 2, 8, 2) + idat(raw) + chunk("IEND", "");
    }();
    // 300 entries of three bytes; a PNG palette may hold 256 at most.
    std::string bigPlte;
    for (int i = 0; i < 300; i++)
        bigPlte += std::string(3, (char)i);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool readable;
        const char* reason;
    };
    // The length is given because the zero bytes would end a plain literal. The 13 bytes are the
    // 6-byte mark, a screen of 65535 x 65535 and three zero bytes.
    std::vector<uint8_t> gifHuge = toBytes(std::string("GIF89a\xff\xff\xff\xff\x00\x00\x00;", 13));
    // Reasons are matched as part of the message, so the wording around them can change. The 30000
    // x 30000 RGBA header stands for 3.6 billion bytes of pixels, and has to be refused by its
    // size although its data is empty.
    const Case cases[] = {
        {"empty", {}, false, "neither a PNG nor a GIF"},
        {"text", toBytes("hello"), false, "neither a PNG nor a GIF"},
        {"whole", toBytes(ok2x2rgb), true, ""},
        {"truncated", toBytes(ok2x2rgb.substr(0, ok2x2rgb.size() - 20)), false, "PNG:"},
        {"huge", toBytes(kPngMark + ihdr(100000, 100000, 8, 2) + idat("") + chunk("IEND", "")), false, "PNG:"},
        {"huge within libpng's limits", toBytes(kPngMark + ihdr(30000, 30000, 8, 6) + idat("") + chunk("IEND", "")),
         false, "too large"},
        {"RGB of 4 bits", toBytes(kPngMark + ihdr(2, 2, 4, 2) + idat(std::string(6, '\0')) + chunk("IEND", "")), false,
         "PNG:"},
        {"palette of 300",
         toBytes(kPngMark + ihdr(1, 1, 8, 3) + chunk("PLTE", bigPlte) + idat(std::string(2, '\0')) + chunk("IEND", "")),
         false, "PNG:"},
        {"16-bit", libpngPicture(16, 0, {}), true, ""},
        {"GIF screen too large", gifHuge, false, "GIF"},
        {"GIF cut short", toBytes("GIF89a\x02\x00"), false, "GIF"},
    };
    for (const Case& c : cases) {
        std::vector<art::Picture> frames;
        std::string error;
        const bool read = art::readPicture(c.bytes.data(), c.bytes.size(), &frames, &error);
        EXPECT_EQ(read, c.readable) << c.name << ": " << error;
        if (!c.readable) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        }
    }
}

// An interlaced picture reads as the same pixels as the plain one.
TEST(ArtPicture, InterlacedPngReadsAsThePlainOne)
{
    // Neither side is a multiple of 8, so the interlace passes end in partial blocks, where a
    // mistake in their sizes would show.
    const int w = 9, h = 10;
    std::string raw;
    std::vector<uint8_t> expected;
    for (int y = 0; y < h; y++) {
        raw += '\0';
        for (int x = 0; x < w; x++) {
            raw += (char)(x * 20);
            raw += (char)(y * 20);
            raw += (char)(x + y);
        }
    }
    // Adam7 passes written by libpng itself.
    std::vector<uint8_t> interlaced;
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng hands over its output piece by piece; the lambda finds the vector through the io
        // pointer and appends each piece.
        png_set_write_fn(
            png, &interlaced,
            [](png_structp p, png_bytep d, png_size_t n) {
                auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
                out->insert(out->end(), d, d + n);
            },
            nullptr);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_bytep> rows;
        // Points past the filter byte of each row, since libpng adds its own. A row takes 9 * 3 +
        // 1 = 28 bytes, so the pixels of row 1 start at offset 29.
        for (int y = 0; y < h; y++)
            rows.push_back((png_bytep)raw.data() + y * (w * 3 + 1) + 1);
        // Only the pointers are kept, so rows and raw must stay alive until png_write_png has
        // returned. That call makes the interlace passes itself.
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_destroy_write_struct(&png, &info);
    }
    const std::string plain = kPngMark + ihdr(w, h, 8, 2) + idat(raw) + chunk("IEND", "");
    std::vector<art::Picture> a, b;
    std::string error;
    ASSERT_TRUE(art::readPicture(interlaced.data(), interlaced.size(), &a, &error)) << error;
    ASSERT_TRUE(art::readPicture((const uint8_t*)plain.data(), plain.size(), &b, &error)) << error;
    // Checked before the loop, which uses one picture's size to index both.
    ASSERT_EQ(a[0].rgb.size(), b[0].rgb.size());
    for (size_t i = 0; i < a[0].rgb.size(); i++)
        EXPECT_TRUE(a[0].rgb[i].r == b[0].rgb[i].r && a[0].rgb[i].g == b[0].rgb[i].g && a[0].rgb[i].b == b[0].rgb[i].b)
            << i;
}

// The tile chunk's text round trip, and chunks that are refused.
TEST(ArtPicture, TileChunkTextRoundTripAndRefusals)
{
    int32_t word = 0;
    // The word -1 has every bit set, so it comes back only if the text's fields cover all 32 bits;
    // the two mixed words would show fields that were swapped or lost their sign.
    for (int32_t w : {0, (int32_t)0x12345678, (int32_t)0xF0FF80E5, -1}) {
        ASSERT_TRUE(art::parseTileChunkText(art::tileChunkText(w), &word)) << art::tileChunkText(w);
        EXPECT_EQ(word, w);
    }
    // The refused texts are an empty one, one with fields left out, one with an offset of 200, and
    // one whose offset is not a number.
    for (const char* bad : {"", "xoffset=1", "xoffset=200 yoffset=0 frames=0 kind=0 speed=0 view=0 bit5=0",
                            "xoffset=a yoffset=0 frames=0 kind=0 speed=0 view=0 bit5=0"})
        EXPECT_FALSE(art::parseTileChunkText(bad, &word)) << bad;
}

class ArtSetTest : public KaftoolTest {};

// A tile just past a file's range grows it; a tile beyond starts a new
// file; numbers outside the engine's range are refused; new tiles get the
// attribute defaults; the old file is kept as the backup.
TEST_F(ArtSetTest, RangesGrowAndNewFilesStart)
{
    // The set and its shade file are opened by bare names, so the test has to work inside its own
    // folder. The old one is put back at the end because the current folder belongs to the whole
    // process.
    const fs::path old = fs::current_path();
    fs::current_path(folder);
    ASSERT_TRUE(artwriter::writeArt("TILES000.ART", 1, 4, 0,
                                    {artwriter::solidTile(2, 2, 1), artwriter::solidTile(0, 0, 0),
                                     artwriter::solidTile(3, 1, 2), artwriter::solidTile(1, 1, 3)}));
    std::vector<int8_t> shades(artwriter::kTileCount, 0);
    // Tile 4 does not exist yet but has a leftover shade of 9, which must be reset when the tile
    // is added. Tile 0 keeps its 7, showing that other entries stay as they are.
    shades[4] = 9;
    shades[0] = 7;
    ASSERT_TRUE(artwriter::writeShadeFile("SHADE.DAT", shades));
    const std::vector<uint8_t> before = bytesOf("TILES000.ART");

    art::ArtSet set;
    std::string error;
    ASSERT_TRUE(art::readArtSet("TILES", &set, &error)) << error;
    const art::ArtTile t{2, 3, 0, {5, 5, 5, 5, 5, 5}};
    // Two tiles from the last valid number would need 9215 and 9216. The message has to give the
    // limit, and neither refused call may add anything: the counts checked after writing would
    // show it.
    EXPECT_FALSE(art::placeTiles(&set, kMaxTiles - 1, {t, t}, &error));
    EXPECT_NE(error.find("9215"), std::string::npos) << error;
    EXPECT_FALSE(art::placeTiles(&set, -1, {t}, &error));
    ASSERT_TRUE(art::placeTiles(&set, 3, {t, t}, &error)) << error;  // 3 replaced, 4 grows the file
    // Tile 100 does not follow tile 4 directly, so it starts a second file for 100 to 101 instead
    // of filling the gap with empty tiles.
    ASSERT_TRUE(art::placeTiles(&set, 100, {t, t}, &error)) << error;
    ASSERT_TRUE(art::writeArtSet(&set, &error)) << error;

    EXPECT_EQ(bytesOf("TILES000.BAK"), before);
    art::ArtSet again;
    ASSERT_TRUE(art::readArtSet("TILES", &again, &error)) << error;
    ASSERT_EQ(again.files.size(), 2u);
    EXPECT_EQ(again.files[0].file.header.first, 0);
    EXPECT_EQ(again.files[0].file.header.last, 4);
    EXPECT_EQ(again.files[1].file.header.first, 100);
    EXPECT_EQ(again.files[1].file.header.last, 101);
    // The count is one past the highest tile number of the set, 101 + 1, not the number of tiles
    // in this file.
    EXPECT_EQ(again.files[1].file.header.numTiles, 102);
    EXPECT_EQ(again.files[0].file.tiles[4].pixels, t.pixels);
    EXPECT_EQ(again.files[0].file.tiles[2].width, 3);
    const std::vector<uint8_t> shadeFile = bytesOf("SHADE.DAT");
    EXPECT_EQ(shadeFile[4], 0);  // a new tile: the default
    EXPECT_EQ(shadeFile[0], 7);  // untouched
    fs::current_path(old);
}

class ArtToolTest : public KaftoolTest {};

// Every demo tile exported and imported back gives the same ART files, byte
// for byte; the export's chunk carries the offsets and animation words.
TEST_F(ArtToolTest, ExportThenImportIsByteExactOverEveryDemoTile)
{
    const fs::path demo = CopyDemo();
    RunResult run = Kaftool({"art", "export", "-C", demo.string(), "0-9215", "-o", "out"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> numbers;
    // The number is cut out of the file name: tile0032.png gives 0032, so 32.
    for (const std::string& name : Names(demo / "out"))
        numbers.push_back(std::stoi(name.substr(4, 4)));
    // An export that wrote nothing would leave the loop below with no work and the files trivially
    // equal.
    ASSERT_GT(numbers.size(), 100u);
    const std::vector<uint8_t> art0 = bytesOf(demo / "TILES000.ART"), art1 = bytesOf(demo / "TILES001.ART");
    // Consecutive numbers go in one import each.
    for (size_t k = 0; k < numbers.size();) {
        size_t end = k + 1;
        // One import numbers its pictures upwards from --tile, so a gap needs a new call. Numbers
        // 5, 6, 7, 10 would give one import of three pictures at 5 and one of a single picture at
        // 10.
        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1)
            end++;
        std::vector<std::string> args = {"art", "import", "-C", demo.string(), "--tile", std::to_string(numbers[k])};
        for (size_t j = k; j < end; j++) {
            char name[32];
            std::snprintf(name, sizeof name, "out/tile%04d.png", numbers[j]);
            args.push_back(name);
        }
        run = Kaftool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Byte equality depends on the palette indices being carried over as they are; matching
        // colours anew could pick another entry of the same colour.
        EXPECT_NE(run.out.find("palette kept"), std::string::npos) << run.out;
        k = end;
    }
    EXPECT_TRUE(bytesOf(demo / "TILES000.ART") == art0);
    EXPECT_TRUE(bytesOf(demo / "TILES001.ART") == art1);
}

// A refused picture writes nothing, and the message names it; a GIF's
// frames and a sheet's cells give a tile each, past the end of the set.
TEST_F(ArtToolTest, RefusedPictureWritesNothingAndSheetsGiveATilePerCell)
{
    const fs::path demo = CopyDemo();
    ASSERT_EQ(Kaftool({"art", "export", "-C", demo.string(), "32", "-o", "out"}).status, 0);
    // Has the PNG signature and then no valid chunk, so it is recognised as a PNG and fails only
    // while being read.
    testrun::WriteFile(demo / "broken.png", "\x89PNG\r\n\x1a\nnot really");
    const std::vector<uint8_t> art1 = bytesOf(demo / "TILES001.ART");
    // The good picture comes first, so this also shows that one bad picture stops the whole
    // import: not even tile 268 is written, and no backup is made.
    RunResult run = Kaftool({"art", "import", "-C", demo.string(), "--tile", "268", "out/tile0032.png", "broken.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("broken.png"), std::string::npos) << run.err;
    EXPECT_TRUE(bytesOf(demo / "TILES001.ART") == art1);
    EXPECT_FALSE(fs::exists(demo / "TILES001.BAK"));

    // Both pictures are fine, but the second would need number 9216, past the last one.
    run = Kaftool({"art", "import", "-C", demo.string(), "--tile", "9215", "out/tile0032.png", "out/tile0032.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tile0032.png"), std::string::npos) << run.err;

    // A sheet of two cells of the demo's first source picture, side by side.
    std::vector<art::Picture> frames;
    std::string error;
    const std::vector<uint8_t> source = bytesOf(demo / "art" / "smoke.png");
    ASSERT_TRUE(art::readPicture(source.data(), source.size(), &frames, &error)) << error;
    const art::Picture& p = frames[0];
    std::vector<uint8_t> rgba;
    // Each row is written twice before the next begins, which puts two equal copies side by side.
    for (int y = 0; y < p.height; y++)
        for (int copy = 0; copy < 2; copy++)
            for (int x = 0; x < p.width; x++) {
                const size_t i = (size_t)y * p.width + x;
                rgba.insert(rgba.end(), {p.rgb[i].r, p.rgb[i].g, p.rgb[i].b, p.alpha[i]});
            }
    std::vector<uint8_t> sheet;
    ASSERT_TRUE(art::encodeRgbaPng(p.width * 2, p.height, rgba.data(), &sheet));
    testrun::WriteFile(demo / "sheet.png", kaftest::Bytes(sheet));
    // The 2x1 grid cuts the sheet into two columns and one row, giving tiles 268 and 269.
    run = Kaftool({"art", "import", "-C", demo.string(), "--tile", "268", "--grid", "2x1", "--dither", "diffuse",
                   "--centre", "bottom", "sheet.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("tile  268"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("tile  269"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("error mean"), std::string::npos) << run.out;
    // The backup missing after the refused import exists now, since this one replaced the file.
    EXPECT_TRUE(fs::exists(demo / "TILES001.BAK"));
    // Lists the set in a new run, so tile 269 must have reached the files and not just the
    // import's report.
    run = Kaftool({"art", "list", "-C", demo.string(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"tile\": 269"), std::string::npos);
}

}  // namespace
