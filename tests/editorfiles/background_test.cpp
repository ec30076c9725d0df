// Background pictures: the zoom rule, loading a picture into the last tile
// (transposed), drawing it upright and centred, pictures that cannot be
// loaded, and the Q commands with the setup file they write.
#include "editor/background.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/keymap.h"
#include "engine/engine.h"
#include "files_fixture.h"
#include "gfx/pcx.h"
#include "tile/tile.h"

using namespace filestest;

namespace {

// Q with the modifiers, through the edit loop's dispatch.
void PressQ(Editor& editor, bool shift, bool ctrl, bool alt)
{
    EditKeys keys;
    keys.shift = shift;
    keys.ctrl = ctrl;
    keys.alt = alt;
    // A failed ASSERT_TRUE returns from this helper only; the test that called it goes on.
    ASSERT_TRUE(editCommand(editor, kKeyQ, keys));
}

// The colour of a picture's pixel: never 0 (the cleared view) nor 255 (not
// drawn), and different for neighbouring pixels and for each picture number.
uint8_t PictureColour(int x, int y, int number)
{
    // The remainder is 0 to 249, so colours run from 1 to 250. At pixel 0, 0 the six pictures give
    // 1, 32, 63, 94, 125 and 156, which is how TilePicture tells them apart.
    return (uint8_t)(1 + (x * 7 + y * 13 + number * 31) % 250);
}

void WritePicture(const std::string& name, int width, int height, int number)
{
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = PictureColour(x, y, number);
    // The palette stays black because the tests compare colour numbers, not the colours shown.
    RGB palette[256] = {};
    ASSERT_EQ(WritePCX(name.c_str(), palette, width, height, pixels.data()), PCX_OK);
}

// A picture whose header claims another size (the pixels are never read).
void WriteClaimedSize(const std::string& name, int width, int height)
{
    // Starts from a valid 320 x 200 file, so the claimed size is the only thing wrong with it.
    WritePicture(name, 320, 200, 0);
    std::string bytes;
    {
        // The block closes the input stream before the same file is opened again for writing
        // below.
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        bytes = text.str();
    }
    // A PCX header holds the last column and row, not the size, as 16-bit values at bytes 8 and
    // 10. A width of 40000 is stored as 39999 with the first column at 0.
    uint16_t xMax = (uint16_t)(width - 1), yMax = (uint16_t)(height - 1);
    std::memcpy(bytes.data() + 8, &xMax, 2);
    std::memcpy(bytes.data() + 10, &yMax, 2);
    std::ofstream(name, std::ios::binary) << bytes;
}

// Gives each test an empty background tile and a setup file with the background off, and reads
// results back from the tile, the frame buffer and the setup file.
class BackgroundTest : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        // The tile and the lookup table are globals that outlive a test, so both are emptied here;
        // a picture left in the tile would make a failed load look like a good one.
        tileFreeTile(kBackgroundTile);
        std::memset(palookup, 0, sizeof(palookup));
        // The unnamed stream is closed at the end of the statement, so the file is complete on
        // disk before the test body runs.
        std::ofstream(SetupFilename) << "[Setup]\nShowBackground = 0\n";
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the tile is freed before the base fixture is torn down.
        tileFreeTile(kBackgroundTile);
        FilesTest::TearDown();
    }

    // Draws the background on a cleared view.
    static void Draw()
    {
        // Colour 0 does not occur in the test pictures, so a pixel that is not 0 afterwards was
        // drawn by the background.
        clearview(0);
        drawBackground();
    }

    // Takes screen coordinates, 640 x 400, not picture coordinates; ylookup gives the offset of
    // the row's first byte.
    static uint8_t Screen(int x, int y) { return frameplace[ylookup[y] + x]; }

    static bool ScreenIsClear()
    {
        // Goes through the frame buffer as one run of xdim * ydim bytes, with no gap between rows.
        for (int i = 0; i < xdim * ydim; ++i)
            if (frameplace[i] != 0)
                return false;
        return true;
    }

    // The number of the picture in the tile, from its first pixel; -1 for none.
    static int TilePicture()
    {
        // Both the size and the pixel pointer must be set before the first byte may be read.
        if (tilesizx[kBackgroundTile] == 0 || waloff[kBackgroundTile] == nullptr)
            return -1;
        for (int number = 0; number < kBackgroundCount; ++number)
            if (waloff[kBackgroundTile][0] == PictureColour(0, 0, number))
                return number;
        // The tile holds something that is none of the test pictures. -2 differs from each picture
        // number and from -1, so a comparison with either fails.
        return -2;
    }

    // A value of the setup file's "Setup" section as written.
    static std::string SetupValue(const std::string& key)
    {
        // Reads the file afresh on each call, so a test sees what has been written to disk and not
        // what the globals hold.
        std::istringstream lines(ReadFile(SetupFilename));
        std::string line;
        while (std::getline(lines, line)) {
            // The key must begin the line, and the first line that begins with it wins. A longer
            // key with the same beginning, if it came earlier, would be taken instead.
            if (line.rfind(key, 0) == 0) {
                size_t eq = line.find('=');
                std::string value = line.substr(eq + 1);
                // Cuts the spaces after the equals sign and any spaces or carriage return at the
                // end, so "ShowBackground = 1" gives "1".
                value.erase(0, value.find_first_not_of(' '));
                value.erase(value.find_last_not_of("\r ") + 1);
                return value;
            }
        }
        // A missing key gives the same empty string as a key with an empty value.
        return "";
    }
};

TEST(BackgroundRules, ZoomByTheTileSizes)
{
    // The pairs one pixel apart mark the steps: at width 400 a height of 320 keeps full zoom and
    // 321 halves it, and at width 800 a height of 639 still has half zoom while 640 has 0.
    struct Case {
        int32_t w, h;  // tile sizes: the picture's height and width
        int32_t zoom;
    } cases[] = {
        {200, 320, 65536},                                          // 320 x 200
        {320, 400, 65536},   {321, 400, 32768}, {480, 640, 32768},  // 640 x 480
        {639, 800, 32768},   {640, 800, 0},                         // the engine draws nothing at zoom 0 or less
        {960, 1280, -32768}, {199, 320, 0},                         // smaller than 320 x 200: not drawn
        {200, 319, 0},       {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backgroundZoom(c.w, c.h), c.zoom) << c.w << " x " << c.h;
}

TEST(BackgroundRules, IndexWrapsRound)
{
    struct Case {
        int32_t index, wrapped;
    } cases[] = {{0, 0}, {5, 5}, {6, 0}, {9, 0}, {1000, 0}, {-1, 5}, {-50, 5}};
    // An index past either end goes to the opposite end and is not reduced by a remainder: 9
    // becomes 0, where 9 % 6 would give 3, and -50 becomes 5.
    for (const Case& c : cases)
        EXPECT_EQ(backgroundWrapIndex(c.index), c.wrapped) << c.index;
}

TEST_F(BackgroundTest, APictureFillsTheViewUprightAtTwoPixelsPerPixel)
{
    Start();
    std::strcpy(gBackground, "BACK");
    gBackgroundIndex = 3;
    // The file name is the base name, the index in two digits and the extension: BACK and 3 give
    // BACK03.PCX.
    WritePicture("BACK03.PCX", 320, 200, 3);
    // Put there so that the check below shows the load replaced it with a single space.
    scrSetMessage("old message");
    EXPECT_TRUE(loadBackground());
    EXPECT_EQ(Message(), " ");
    // The tile is stored transposed: its x size is the picture's height and its y size the
    // picture's width.
    EXPECT_EQ(tilesizx[kBackgroundTile], 200);
    EXPECT_EQ(tilesizy[kBackgroundTile], 320);
    // The picture's rows are the tile's columns, byte for byte.
    for (int y = 0; y < 200; y += 37)
        for (int x = 0; x < 320; x += 23)
            ASSERT_EQ(waloff[kBackgroundTile][y * 320 + x], PictureColour(x, y, 3));

    // At full zoom each picture pixel covers 2 x 2 screen pixels, so screen pixel 639, 399 shows
    // picture pixel 319, 199.
    Draw();
    for (int sy = 0; sy < 400; ++sy)
        for (int sx = 0; sx < 640; ++sx)
            ASSERT_EQ(Screen(sx, sy), PictureColour(sx / 2, sy / 2, 3)) << sx << ", " << sy;
}

TEST_F(BackgroundTest, ALargePictureIsDrawnAtHalfTheSizeCentred)
{
    Start();
    std::strcpy(gBackground, "BIG");
    gBackgroundIndex = 0;
    WritePicture("BIG00.PCX", 640, 480, 0);
    EXPECT_TRUE(loadBackground());
    // Half zoom puts one picture pixel on one screen pixel. The 640 columns fit exactly, and of
    // the 480 rows (480 - 400) / 2 = 40 are cut off at each end.
    Draw();
    // Rows 40 to 439 of the picture are shown; the first and last 40 are not.
    for (int sy = 0; sy < 400; ++sy)
        for (int sx = 0; sx < 640; ++sx)
            ASSERT_EQ(Screen(sx, sy), PictureColour(sx, sy + 40, 0)) << sx << ", " << sy;
}

TEST_F(BackgroundTest, PicturesSmallerThanTheViewAreNotDrawn)
{
    Start();
    std::strcpy(gBackground, "SMALL");
    // The first two sizes miss one limit by a single pixel, the third misses both.
    for (auto [width, height] : {std::pair{319, 200}, std::pair{320, 199}, std::pair{100, 100}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        WritePicture("SMALL00.PCX", width, height, 0);
        // The load succeeds and fills the tile; it is the drawing that leaves small pictures out.
        EXPECT_TRUE(loadBackground());
        EXPECT_EQ(tilesizx[kBackgroundTile], height);
        Draw();
        EXPECT_TRUE(ScreenIsClear());
    }
}

TEST_F(BackgroundTest, PicturesThatCannotBeLoadedKeepThePreviousOne)
{
    Start();
    std::strcpy(gBackground, "BACK");
    gBackgroundIndex = 1;
    WritePicture("BACK01.PCX", 320, 200, 1);
    // ASSERT, because the cases below mean nothing unless picture 1 is in the tile to begin with.
    ASSERT_TRUE(loadBackground());

    WriteFile("BACK02.PCX", "not a picture");
    WriteClaimedSize("BACK03.PCX", 40000, 200);  // wider than a tile can be
    WriteClaimedSize("BACK04.PCX", 4000, 4000);  // more than the heap can hold twice
    struct Case {
        int index;
        const char* message;
    } cases[] = {
        {2, "Background file BACK02.PCX cannot be load"},
        {3, "Background file BACK03.PCX cannot be load"},
        {4, "Background file BACK04.PCX cannot be load"},
        {5, "Background file BACK05.PCX cannot be load"},  // missing
    };
    for (const Case& c : cases) {
        gBackgroundIndex = c.index;
        // The result is true even when the file cannot be loaded; only the message tells of the
        // failure. It is false in the next test, where there is no base name.
        EXPECT_TRUE(loadBackground());
        EXPECT_EQ(Message(), c.message);
        // Picture 1 must survive each failure in turn, so a file has to be found good before the
        // old tile is given up.
        EXPECT_EQ(TilePicture(), 1);
    }
}

TEST_F(BackgroundTest, WithoutABaseNameQOnlySwitchesTheFlag)
{
    Start();
    gBackground[0] = '\0';
    EXPECT_FALSE(loadBackground());
    gShowBackground = 0;
    PressQ(editor, false, false, false);
    EXPECT_EQ(gShowBackground, 1);
    EXPECT_EQ(Message(), "Background is on");
    // The flag is written to the setup file by the key press itself, not at exit.
    EXPECT_EQ(SetupValue("ShowBackground"), "1");
    // The flag is on but the tile is empty, so drawing must leave the view as it was cleared.
    Draw();
    EXPECT_TRUE(ScreenIsClear());
    PressQ(editor, false, false, false);
    EXPECT_EQ(gShowBackground, 0);
    EXPECT_EQ(Message(), "Background is off");
    EXPECT_EQ(SetupValue("ShowBackground"), "0");
}

TEST_F(BackgroundTest, QSwitchesOnWithAFreshLoadAndOffKeepingTheTile)
{
    Start();
    std::strcpy(gBackground, "BACK");
    gBackgroundIndex = 2;
    WritePicture("BACK02.PCX", 320, 200, 2);
    gShowBackground = 0;
    // The test has not called loadBackground, so picture 2 in the tile shows that switching on
    // loads it.
    PressQ(editor, false, false, false);
    EXPECT_EQ(TilePicture(), 2);
    EXPECT_EQ(Message(), "Background is on");  // replaces the load's " "
    PressQ(editor, false, false, false);
    EXPECT_EQ(gShowBackground, 0);
    EXPECT_EQ(TilePicture(), 2);
    // The background belongs to the editor's setup, not to the animation, so it must not ask for
    // the document to be saved.
    EXPECT_FALSE(editor.document.isModified());
}

TEST_F(BackgroundTest, StepsThroughTheSixPicturesAndSavesTheIndex)
{
    Start();
    std::strcpy(gBackground, "BACK");
    // All six files must exist, or a failed load would keep the previous picture and TilePicture
    // would report the wrong number.
    for (int number = 0; number < kBackgroundCount; ++number)
        WritePicture("BACK0" + std::to_string(number) + ".PCX", 320, 200, number);
    // The box opens with the current index in it, so the typed keys begin with a backspace to
    // remove its one digit. The typed 9 then wraps to 0 by the same rule as backgroundWrapIndex.
    struct Case {
        const char* what;
        int32_t from;
        bool shift, ctrl;
        std::initializer_list<uint8_t> typed;
        int32_t to;
    } cases[] = {
        {"Shift+Q", 2, true, false, {}, 3},
        {"Shift+Q at 5", 5, true, false, {}, 0},
        {"Ctrl+Q", 3, false, true, {}, 2},
        {"Ctrl+Q at 0", 0, false, true, {}, 5},
        {"9 in the index box", 1, true, true, {kKeyBackspace, kKey9, kKeyEnter}, 0},
        {"2 in the index box", 4, true, true, {kKeyBackspace, kKey2, kKeyEnter}, 2},
        {"the index box cancelled", 4, true, true, {kKeyBackspace, kKey2, kKeyEsc}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gBackgroundIndex = c.from;
        // Switched off before each case, so the check for 1 shows that each of these commands
        // turns the background on, even when the box is cancelled.
        gShowBackground = 0;
        // The keys must be queued before the press, because the box reads them inside that call.
        Queue(c.typed);
        PressQ(editor, c.shift, c.ctrl, false);
        // Nothing may be left over: a remaining key would be read by the next case's box.
        EXPECT_TRUE(keyStreamEmpty());
        EXPECT_EQ(gBackgroundIndex, c.to);
        EXPECT_EQ(TilePicture(), c.to);
        EXPECT_EQ(gShowBackground, 1);
        EXPECT_EQ(SetupValue("CurrentBackgroundIndex"), std::to_string(c.to));
        EXPECT_EQ(SetupValue("ShowBackground"), "1");
    }
    EXPECT_FALSE(editor.document.isModified());
}

TEST_F(BackgroundTest, AltQChoosesTheLookupOnlyWhileTheBackgroundIsShown)
{
    Start();
    gBackgroundPlu = 3;
    gShowBackground = 0;
    PressQ(editor, false, false, true);  // no box: nothing typed would end it
    EXPECT_EQ(Message(), "You must enable background first!");
    EXPECT_EQ(gBackgroundPlu, 3);
    // SetUp's file has no such key, so the value has been written out although the command was
    // refused.
    EXPECT_EQ(SetupValue("BackgroundPLU"), "3");

    gShowBackground = 1;
    // The cases build on each other, each box opening with the value the last one left. That is
    // why the third needs two backspaces, to remove 14. Here a number out of range is kept to the
    // nearest end and does not wrap: 20 gives 14 and -2 gives 0.
    struct Case {
        std::initializer_list<uint8_t> typed;
        int32_t plu;
    } cases[] = {
        {{kKeyBackspace, kKey7, kKeyEnter}, 7},
        {{kKeyBackspace, kKey2, kKey0, kKeyEnter}, 14},  // 20, kept to the lookups there are
        {{kKeyBackspace, kKeyBackspace, kKeyMinus, kKey2, kKeyEnter}, 0},
        {{kKey9, kKeyEsc}, 0},  // cancelled
    };
    for (const Case& c : cases) {
        Queue(c.typed);
        PressQ(editor, false, false, true);
        EXPECT_EQ(gBackgroundPlu, c.plu);
        EXPECT_EQ(SetupValue("BackgroundPLU"), std::to_string(c.plu));
    }
}

TEST_F(BackgroundTest, AltCtrlQChoosesTheScreenPalette)
{
    Start();
    // Five palettes of one grey each, through a plain gamma row.
    static RGB palettes[kPalettes][256];
    // Static, like the palettes, because gammaTable and palTable keep pointers to them after the
    // test has returned.
    static uint8_t gamma[256];
    for (int p = 0; p < kPalettes; ++p) {
        for (RGB& c : palettes[p])
            c = RGB{uint8_t(p * 10), uint8_t(p * 10), uint8_t(p * 10)};
        palTable[p] = palettes[p];
    }
    // Each value maps to itself, so the colours reach baseDAC unchanged and can be compared with
    // the palette directly.
    for (int i = 0; i < 256; ++i)
        gamma[i] = (uint8_t)i;
    gammaTable = gamma;
    gGammaLevels = 1;
    gBackgroundPal = 0;
    struct Case {
        std::initializer_list<uint8_t> typed;
        int32_t palette;
    } cases[] = {{{kKeyBackspace, kKey2, kKeyEnter}, 2}, {{kKeyBackspace, kKey9, kKeyEnter}, 4}, {{kKey7, kKeyEsc}, 4}};
    // Palette numbers are limited to 0..4, so 9 gives 4, and Esc keeps the 4 from the case before.
    for (const Case& c : cases) {
        Queue(c.typed);
        PressQ(editor, false, true, true);
        EXPECT_EQ(gBackgroundPal, c.palette);
        EXPECT_EQ(curPalette, c.palette);
        // All entries of a palette are the same grey, so one is enough to tell which is loaded:
        // palette 2 gives 20 and palette 4 gives 40.
        EXPECT_EQ(baseDAC[100].r, c.palette * 10);
        EXPECT_EQ(SetupValue("ScreenPalette"), std::to_string(c.palette));
    }
}

}  // namespace
