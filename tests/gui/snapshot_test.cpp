// Pictures of the three dialogs the editor uses, taken by the headless
// machine's snap command and checked pixel by pixel where the look is the
// point: bevels, title bar, focus ring, caret, hot-key underlines, pointer.
// The PNGs stay in the build folder (gui_test/) to be looked at.
#include "gui/dialog.h"
#include "gui/draw.h"
#include "gui/modal.h"
#include "gui/panel.h"
#include "gui_screen.h"
#include "platform/png_read.h"

using namespace guitest;

namespace {

// A snapshot read back: palette indices, and the standard colour k as the
// test palette places it.
struct Picture : IndexedPng {
    static uint8_t std(int k) { return static_cast<uint8_t>(kStd + k); }
};

Picture ReadPng(const std::string& path)
{
    Picture p;
    EXPECT_TRUE(readIndexedPng(path, &p)) << path;
    return p;
}

class SnapshotTest : public ScreenTest {
protected:
    // Runs the dialog under a script that waits for it to be drawn, takes the
    // picture and presses Esc; returns the picture.
    template <typename Run>
    Picture Snap(const char* name, int pointerX, int pointerY, std::initializer_list<uint8_t> typed, Run run)
    {
        std::string file = BuildFolder() + "/" + name + ".png";
        std::remove(file.c_str());
        Start("wait 3\nsnap " + file + "\nkey Esc\nwait 100000\n");
        Mouse::X = pointerX;
        Mouse::Y = pointerY;
        for (uint8_t code : typed)
            keyPokeStream(code);
        run();
        Picture p = ReadPng(file);
        EXPECT_EQ(p.width, 640) << file;
        EXPECT_EQ(p.height, 400);
        return p;
    }

    // The window frame of a dialog at (x, y), w x h: a raised ring at the
    // edge, a gap, a sunken ring, and the title bar inside.
    static void ExpectWindowFrame(const Picture& p, int x, int y, int w, int h)
    {
        auto s = Picture::std;
        EXPECT_EQ(p.at(x, y), s(16));               // outer light top-left
        EXPECT_EQ(p.at(x + w - 2, y), s(16));       // light top runs to x1-2
        EXPECT_EQ(p.at(x + w - 1, y), s(20));       // the top-right corner keeps the panel's grey
        EXPECT_EQ(p.at(x + w - 1, y + 1), s(24));   // outer dark right edge
        EXPECT_EQ(p.at(x + 5, y + h - 1), s(24));   // outer dark bottom edge
        EXPECT_EQ(p.at(x, y + h - 1), s(20));       // and so does the bottom-left one
        EXPECT_EQ(p.at(x + 1, y + 5), s(20));       // the gap: panel grey
        EXPECT_EQ(p.at(x + 2, y + 20), s(24));      // inner sunken ring: dark left
        EXPECT_EQ(p.at(x + w - 3, y + 20), s(16));  // and light right
        // The title bar: 12 rows from (3, 3), face colour 1, edges 9 and 30.
        EXPECT_EQ(p.at(x + 3, y + 3), s(9));
        EXPECT_EQ(p.at(x + 6, y + 14), s(30));
        EXPECT_EQ(p.at(x + w - 4, y + 8), s(30));
        EXPECT_EQ(p.at(x + 6, y + 8), s(1));
    }

    // Count of pixels of a colour in a box.
    static int Count(const Picture& p, int x0, int y0, int x1, int y1, uint8_t colour)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += p.at(x, y) == colour;
        return n;
    }

    static void ExpectPointer(const Picture& p, int x, int y)
    {
        auto s = Picture::std;
        EXPECT_EQ(p.at(x, y), s(0));
        EXPECT_EQ(p.at(x, y + 10), s(0));
        EXPECT_EQ(p.at(x + 1, y + 3), s(15));
        EXPECT_EQ(p.at(x + 6, y + 6), s(0));
    }
};

TEST_F(SnapshotTest, SaveAsStringBox)
{
    // Window 168 x 40 centred at (236, 180); the edit field at (4, 4) of the
    // client (3, 15): screen (243, 199), 154 x 16.
    char name[32] = "walk";
    Picture p = Snap("save_as", 300, 205, {kKeyA}, [&] { EXPECT_EQ(GetStringBox("Save As", name), 0); });
    ASSERT_EQ(p.width, 640);
    auto s = Picture::std;
    ExpectWindowFrame(p, 236, 180, 168, 40);
    // The title in white on the title bar.
    EXPECT_GT(Count(p, 239, 183, 401, 195, s(15)), 30);
    // The field: a sunken bevel one pixel short of the box, a black outline
    // inside it, white (focused) inside that.
    const int fx = 243, fy = 199;
    EXPECT_EQ(p.at(fx, fy), s(24));
    EXPECT_EQ(p.at(fx + 152, fy + 5), s(16));
    EXPECT_EQ(p.at(fx + 5, fy + 14), s(16));
    EXPECT_EQ(p.at(fx + 1, fy + 1), s(0));
    EXPECT_EQ(p.at(fx + 151, fy + 13), s(0));
    EXPECT_EQ(p.at(fx + 153, fy + 15), s(20));
    EXPECT_EQ(p.at(fx + 2, fy + 2), s(15));
    EXPECT_EQ(p.at(fx + 150, fy + 12), s(15));
    // The text "walka" in black from x + 3, and the caret behind it at
    // x + 3 + the text's width (5 characters of 7), rows y + 4 to y + 11.
    EXPECT_GT(Count(p, fx + 3, fy + 4, fx + 3 + 35, fy + 12, s(0)), 40);
    const int caret = fx + 3 + 5 * kFontAdvance;
    for (int y = fy + 4; y <= fy + 11; ++y)
        EXPECT_EQ(p.at(caret, y), s(0)) << y;
    EXPECT_EQ(p.at(caret, fy + 3), s(15));
    ExpectPointer(p, 300, 205);
    EXPECT_STREQ(name, "walk");  // cancelled: unchanged
}

TEST_F(SnapshotTest, NumberBox)
{
    Picture p = Snap("number_box", 420, 240, {}, [] { EXPECT_EQ(GetNumberBox("Trigger", 42, 42), 42); });
    ASSERT_EQ(p.width, 640);
    auto s = Picture::std;
    ExpectWindowFrame(p, 236, 180, 168, 40);
    const int fx = 243, fy = 199;
    EXPECT_GT(Count(p, fx + 3, fy + 4, fx + 3 + 14, fy + 12, s(0)), 10);
    const int caret = fx + 3 + 2 * kFontAdvance;
    EXPECT_EQ(p.at(caret, fy + 4), s(0));
    EXPECT_EQ(p.at(caret, fy + 11), s(0));
    ExpectPointer(p, 420, 240);
}

TEST_F(SnapshotTest, SaveChangesWindowWithThreeButtons)
{
    Picture p = Snap("save_changes", 330, 183, {}, [] {
        Window window(59, 80, 202, 46, "Save Changes?");
        window.client->Insert(new TextButton(4, 4, 60, 20, "&Yes", mrYes));
        window.client->Insert(new TextButton(68, 4, 60, 20, "&No", mrNo));
        window.client->Insert(new TextButton(132, 4, 60, 20, "&Cancel", mrCancel));
        EXPECT_EQ(ShowModal(&window), mrCancel);
    });
    ASSERT_EQ(p.width, 640);
    auto s = Picture::std;
    // Window 202 x 46 centred at (219, 177); buttons at (226 + 64 i, 196).
    ExpectWindowFrame(p, 219, 177, 202, 46);
    for (int i = 0; i < 3; ++i) {
        const int bx = 226 + 64 * i, by = 196;
        SCOPED_TRACE(i);
        const bool focused = i == 0;
        // The focus ring (white) or nothing around the black outline.
        EXPECT_EQ(p.at(bx + 1, by), focused ? s(15) : s(20));
        EXPECT_EQ(p.at(bx, by + 10), focused ? s(15) : s(20));
        EXPECT_EQ(p.at(bx + 1, by + 1), focused ? s(15) : s(20));
        EXPECT_EQ(p.at(bx, by), s(20));  // corners stay panel grey
        EXPECT_EQ(p.at(bx + 2, by + 1), s(0));
        EXPECT_EQ(p.at(bx + 1, by + 2), s(0));
        // The raised face: light then inner light at the top-left, dark at the
        // bottom-right, grey inside.
        EXPECT_EQ(p.at(bx + 2, by + 2), s(16));
        EXPECT_EQ(p.at(bx + 3, by + 3), s(18));
        EXPECT_EQ(p.at(bx + 57, by + 10), s(24));
        EXPECT_EQ(p.at(bx + 56, by + 10), s(22));
        EXPECT_EQ(p.at(bx + 6, by + 6), s(20));
    }
    // Captions centred on (x + 30, y + 10), the font 8 high: text rows 202 to
    // 209 (baseline row 209), the hot-key underline two rows below it, as
    // wide as the first character's glyph.
    struct {
        int x;
        int chars;
    } captions[] = {{226, 3}, {290, 2}, {354, 6}};
    for (auto c : captions) {
        int textLeft = c.x + 30 - (c.chars * kFontAdvance) / 2;
        int textRight = textLeft + c.chars * kFontAdvance;
        EXPECT_GT(Count(p, textLeft, 202, textRight, 210, s(0)), 8) << c.x;
        EXPECT_EQ(Count(p, textLeft - 4, 210, textRight + 4, 211, s(0)), 0) << c.x;
        EXPECT_EQ(Count(p, textLeft, 211, textLeft + 8, 212, s(0)), 8) << c.x;
        EXPECT_EQ(Count(p, textLeft + 8, 211, textRight + 4, 212, s(0)), 0) << c.x;
    }
    ExpectPointer(p, 330, 183);
}

// The drawing routines straight into the frame, checked against the rows and
// columns they are made of.
TEST_F(SnapshotTest, BevelRectAndPressedFace)
{
    Start();
    auto at = [](int x, int y) { return frameplace[y * xdim + x]; };
    auto s = Picture::std;
    DrawBevel(10, 10, 20, 16, s(16), s(24));
    EXPECT_EQ(at(10, 10), s(16));
    EXPECT_EQ(at(18, 10), s(16));
    EXPECT_EQ(at(19, 10), kDesk);  // top-right corner untouched
    EXPECT_EQ(at(10, 14), s(16));
    EXPECT_EQ(at(10, 15), kDesk);  // bottom-left corner untouched
    EXPECT_EQ(at(11, 15), s(24));
    EXPECT_EQ(at(19, 15), s(24));
    EXPECT_EQ(at(19, 11), s(24));
    EXPECT_EQ(at(20, 12), kDesk);  // x1 is past the edge

    DrawRect(30, 10, 36, 14, s(0));
    for (int x = 30; x < 36; ++x) {
        EXPECT_EQ(at(x, 10), s(0));
        EXPECT_EQ(at(x, 13), s(0));
    }
    EXPECT_EQ(at(30, 12), s(0));
    EXPECT_EQ(at(35, 12), s(0));
    EXPECT_EQ(at(31, 12), kDesk);
    EXPECT_EQ(at(36, 12), kDesk);

    DrawButtonFace(40, 10, 50, 20, 1);
    EXPECT_EQ(at(40, 10), s(26));  // outer shadow row and column
    EXPECT_EQ(at(49, 10), s(26));
    EXPECT_EQ(at(40, 19), s(26));
    EXPECT_EQ(at(41, 11), s(24));  // inner shadow
    EXPECT_EQ(at(49, 11), s(24));
    EXPECT_EQ(at(41, 19), s(24));
    EXPECT_EQ(at(42, 12), s(19));  // the sunken face's bevel, light then dark
    EXPECT_EQ(at(43, 19), s(22));
    EXPECT_EQ(at(49, 13), s(22));
    EXPECT_EQ(at(44, 15), s(20));
}

}  // namespace
