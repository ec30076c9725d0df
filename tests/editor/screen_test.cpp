// The edit screen's layout rules and texts.
#include <climits>
#include <string>

#include "editor/editloop.h"
#include "editor/editor_context.h"
#include "editor/layout.h"
#include "editor/status_text.h"
#include "editor_fixture.h"
#include "gfx/formats.h"

namespace edtest {
namespace {

using Layout = RecordTest;

// Formats into a local buffer and returns a std::string, so EXPECT_EQ compares the characters and
// not two pointers. The formatter must end its text with a zero byte and stay within
// kMessageBufferSize.
std::string Text(void (*format)(char*, const FRAMEINFO&), const FRAMEINFO& f)
{
    char out[kMessageBufferSize];
    format(out, f);
    return out;
}

TEST_F(Layout, StatusTexts)
{
    char out[kMessageBufferSize];
    // Both numbers go in counted from 0 and come out counted from 1: frame 2 with last frame 10
    // reads 3/11. The layer label below follows the same rule, 1 becoming 2.
    statusFrame(out, 2, 10);
    EXPECT_STREQ(out, "FRAME 3/11");
    statusLayerLabel(out, 1);
    EXPECT_STREQ(out, "LAYER 2/8: ");
    statusTicks(out, 5);
    EXPECT_STREQ(out, "TICKS:  5");
    // The product 30 * 5 = 150 is split at 120 ticks to the second: 1 second and 30 ticks over.
    statusTime(out, 30, 5);
    EXPECT_STREQ(out, "01:030");
    // 100000 - 65536 = 34464 ticks, which is 287 * 120 + 24.
    statusTime(out, 1000, 100);  // 100000 ticks wrap at 65536
    EXPECT_STREQ(out, "287:024");
    statusOrigin(out, 7, 199);
    EXPECT_STREQ(out, "ORIGIN POSITION: X  7,Y199");

    TILE_FRAME l = Layer(12, -3, 40, 65536);
    l.shade = -5;
    l.pal = 3;
    l.angle = 512;
    statusLayerValues(out, l);
    // The zoom is shown shifted right by 9 bits, so 65536 reads 128, 32768 reads 64 and -512 reads
    // -1.
    EXPECT_STREQ(out, "TILE=  12 SHADE=  -5 PAL= 3 ZOOM= 128 ANG= 512 X  -3,Y +40 ");
    l.zoom = 32768;
    statusLayerValues(out, l);
    EXPECT_NE(std::string(out).find("ZOOM=  64 "), std::string::npos);
    l.zoom = -512;  // shifted arithmetically
    statusLayerValues(out, l);
    EXPECT_NE(std::string(out).find("ZOOM=  -1 "), std::string::npos);

    FRAMEINFO f{};
    f.triggerId = 42;
    f.sound.id = 7;
    f.sound.range = 3;
    f.sound.priority = 200;
    EXPECT_EQ(Text(statusTrigger, f), "TRIGGER:   42");
    EXPECT_EQ(Text(statusSound, f), " SND:    7 + 3 ");
    EXPECT_EQ(Text(statusPriority, f), " PRI:200 ");
    // Value 3 has no text of its own and reads like 0, so an unexpected mute value still gives a
    // proper field.
    const char* mutes[] = {" MUTE: NO ", " MUTE:SAME PRI ", " MUTE:ALL ", " MUTE: NO "};
    for (int m = 0; m < 4; m++) {
        f.sound.mute = static_cast<uint8_t>(m);
        EXPECT_EQ(Text(statusMute, f), mutes[m]);
    }
}

TEST_F(Layout, TextWidths)
{
    EXPECT_EQ(myGfxGetTextLen("FRAME 3/11", nullptr, 7), 60);  // no font: 6 a character
    // The storage is zeroed and aligned for a ZFONT, so glyphs other than the two set below have
    // an advance of 0.
    alignas(ZFONT) static uint8_t bytes[sizeof(ZFONT)] = {};
    ZFONT* font = reinterpret_cast<ZFONT*>(bytes);
    font->charSpace = 1;
    font->glyphs['A'].advance = 5;
    font->glyphs['B'].advance = 3;
    // With a font, a width other than 0 counts for each character whatever its glyph: 10 * 7 = 70.
    // Width 0 takes the glyphs' own advances, with charSpace between characters but not after the
    // last.
    EXPECT_EQ(myGfxGetTextLen("FRAME 3/11", font, 7), 70);
    EXPECT_EQ(myGfxGetTextLen("AB", font, 0), 5 + 1 + 3);
}

TEST_F(Layout, SetOriginClampsToTheView)
{
    // The origin is kept to 0..319 across and 0..199 down, each axis on its own.
    struct Case {
        int x, y, ex, ey;
    } cases[] = {{400, -5, 319, 0}, {-1, 200, 0, 199}, {12, 34, 12, 34}};
    for (const Case& c : cases) {
        SetOrigin(editor, c.x, c.y, false);
        EXPECT_EQ(k.originX, c.ex);
        EXPECT_EQ(k.originY, c.ey);
    }
}

TEST_F(Layout, SetOriginWithCtrlKeepsThePictureInPlace)
{
    k.nFrames = 2;
    L(0, 0) = Layer(1, 10, 20);
    L(1, 7) = Layer(0, 1, 2);  // empty layers move too
    L(2, 0) = Layer(1, 5, 5);  // past the last frame: untouched
    // The origin goes from 160, 100 to 170, 90, so each layer moves by -10, +10. Origin plus layer
    // stays the same: 160 + 10 equals 170 + 0.
    SetOrigin(editor, 170, 90, true);
    EXPECT_EQ(L(0, 0).x, 0);
    EXPECT_EQ(L(0, 0).y, 30);
    EXPECT_EQ(L(1, 7).x, -9);
    EXPECT_EQ(L(1, 7).y, 12);
    EXPECT_EQ(L(2, 0).x, 5);
    EXPECT_EQ(k.originX, 170);
}

TEST_F(Layout, SetOriginWithoutCtrlPullsLayersBackIntoView)
{
    k.nFrames = 1;
    L(0, 0) = Layer(1, 191, 0);  // the right edge at origin 160
    // The left edge lies at 160 + 191 - 32 = 319, the last column in view. Moving the origin 10 to
    // the right would push it out, so the limit drops from 191 to 181.
    SetOrigin(editor, 170, 100, false);
    EXPECT_EQ(L(0, 0).x, 181);
}

TEST_F(Layout, ClipKeepsOneColumnOfTheTileInView)
{
    // Tile 1 is 64 x 64 with its hot spot at 32, 32. At origin 160, 100 x runs from 32 - 160 - 63
    // = -191 to 32 - 160 + 319 = 191, and y from -131 to 131. The last case sits on both limits
    // and must stay as it is.
    struct Case {
        TILE_FRAME layer;
        int ex, ey;
    } cases[] = {
        {Layer(1, -500, 0), -191, 0}, {Layer(1, 500, 0), 191, 0},       {Layer(1, 0, -500), 0, -131},
        {Layer(1, 0, 500), 0, 131},   {Layer(1, -191, 131), -191, 131},
    };
    for (Case& c : cases) {
        ClipTileFrame(editor, &c.layer);
        EXPECT_EQ(c.layer.x, c.ex);
        EXPECT_EQ(c.layer.y, c.ey);
    }
    // Placed by its corner, the tile may reach from x = -(origin + 63) to 319 - origin.
    TILE_FRAME corner = Layer(1, -1000, 1000);
    corner.flags = kLayerCorner;
    ClipTileFrame(editor, &corner);
    EXPECT_EQ(corner.x, -223);
    EXPECT_EQ(corner.y, 99);
    // The tile's own offsets move the hot spot: tile 2 is 16 x 8 at (+3, -2).
    TILE_FRAME offset = Layer(2, 1000, -1000);
    ClipTileFrame(editor, &offset);
    // The hot spot is half the size plus the offset: 8 + 3 = 11 across and 4 - 2 = 2 down. The
    // limits come to 170 and -105.
    EXPECT_EQ(offset.x, 11 - 160 + 319);
    EXPECT_EQ(offset.y, 2 - 100 - 8 + 1);
}

TEST_F(Layout, ClipSurvivesExtremeValues)
{
    k.originX = INT_MAX;  // a damaged file
    // Tile 1 (64 x 64, hot spot 32, 32) may reach from x = 32 - origin - 63 to
    // 32 - origin + 319 and from y = -131 to 131, worked out beyond 32 bits.
    struct Case {
        TILE_FRAME layer;
        int ex, ey;
    } cases[] = {
        {Layer(1, INT_MIN, INT_MAX), INT_MIN, 131},
        {Layer(1, INT_MAX, INT_MIN), 351 - INT_MAX, -131},
        {Layer(kMaxTiles + 5, 1000, 0), 319 - INT_MAX, 0},  // no such tile: no size, no hot spot
    };
    // In the first case the lower limit, 32 - INT_MAX - 63, lies below INT_MIN, so x stays at
    // INT_MIN. A limit worked out in 32 bits would overflow here.
    for (Case& c : cases) {
        ClipTileFrame(editor, &c.layer);
        EXPECT_EQ(c.layer.x, c.ex);
        EXPECT_EQ(c.layer.y, c.ey);
    }
}

TEST_F(Layout, HighlightBoxOutlinesTheZoomedTile)
{
    // The box is in screen pixels, two to a view pixel, and lies one pixel outside the tile: left
    // is 2 * (160 - 32) - 1 = 255.
    FrameBox box = layerBox(Layer(1, 0, 0, 65536), 160, 100);
    EXPECT_EQ(box.left, 255);
    EXPECT_EQ(box.top, 135);
    EXPECT_EQ(box.right, 255 + 128 + 1);
    EXPECT_EQ(box.bottom, 135 + 128 + 1);
    // Half zoom shrinks the hot spot along with the tile, from 32 to 16, so the layer's position
    // stays at the middle of the box.
    box = layerBox(Layer(1, 10, 0, 32768), 160, 100);
    EXPECT_EQ(box.left, 2 * (170 - 16) - 1);
    EXPECT_EQ(box.right, box.left + 64 + 1);
    TILE_FRAME corner = Layer(2, 0, 0, 65536);
    corner.flags = kLayerCorner;
    // A corner layer starts at the origin itself, and the tile's offsets of +3, -2 play no part: 2
    // * 160 - 1 = 319.
    box = layerBox(corner, 160, 100);
    EXPECT_EQ(box.left, 319);
    EXPECT_EQ(box.top, 199);
    EXPECT_EQ(box.bottom, 199 + 16 + 1);
}

}  // namespace
}  // namespace edtest
