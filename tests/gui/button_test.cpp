// Buttons from the keyboard and the mouse, the title bar's drag, and the
// scroll bar's thumb limits.
#include "gui/button.h"
#include "gui/draw.h"
#include "gui/panel.h"
#include "gui/text.h"
#include "gui_fixture.h"

using namespace guitest;

namespace {

// clickProc is a plain function pointer with no access to the test object, so the clicks are
// recorded here and SetUp clears them for each test.
int clicks;
Widget* clicked;
void CountClick(Widget* w)
{
    ++clicks;
    clicked = w;
}

class ButtonTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        clicks = 0;
        clicked = nullptr;
    }
    // A modal dialog holding one text button, so EndModal has a run to end.
    struct Dialog {
        Container window{0, 0, 300, 100};
        TextButton* button;
        Dialog(const char* caption, MODAL_RESULT result)
        {
            button = new TextButton(10, 10, 60, 20, caption, result);
            button->clickProc = CountClick;
            window.Insert(button);
            window.isModal = 1;
        }
        void Send(GEVENT e) { window.HandleEvent(&e); }
        // Focuses the button before each key, whatever earlier events did to the focus; a test of
        // keys without focus has to use Send.
        void SendKey(uint8_t code, std::initializer_list<uint8_t> held = {})
        {
            window.focus = button;
            Send(KeyEvent(code, held));
        }
    };
};

TEST_F(ButtonTest, CaptionGivesTheHotKey)
{
    // The character after the first '&' counts, in upper case; with no mark, or nothing after it,
    // the result is 0.
    EXPECT_EQ(GetHotKey("&Yes"), 'Y');
    EXPECT_EQ(GetHotKey("Ca&ncel"), 'N');
    EXPECT_EQ(GetHotKey("a&b&c"), 'B');
    EXPECT_EQ(GetHotKey("None"), 0);
    EXPECT_EQ(GetHotKey("end&"), 0);
    TextButton b(0, 0, 60, 20, "&cancel", mrCancel);
    EXPECT_EQ(b.hotKey, 'C');
    EXPECT_TRUE(b.canFocus);
    EXPECT_EQ(b.result, mrCancel);
    EXPECT_FALSE(b.pressed);
    EXPECT_EQ(b.clickProc, nullptr);
}

TEST_F(ButtonTest, SpaceTogglesClicksAndEnds)
{
    Dialog d("&Yes", mrYes);
    // The key press alone flips pressed and clicks, with no release needed, and a result other
    // than mrNone then ends the modal run.
    d.SendKey(kKeySpace);
    EXPECT_TRUE(d.button->pressed);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, d.button);
    EXPECT_FALSE(d.window.isModal);
    EXPECT_EQ(d.window.modalResult, mrYes);
}

TEST_F(ButtonTest, ButtonWithoutResultStaysPressedUntilNextActivation)
{
    Dialog d("&Go", mrNone);
    d.SendKey(kKeySpace);
    EXPECT_TRUE(d.button->pressed);
    EXPECT_TRUE(d.window.isModal);
    // mrNone left the dialog running, so this second press reaches the button and flips it back;
    // both presses count as clicks.
    d.SendKey(kKeySpace);
    EXPECT_FALSE(d.button->pressed);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, HotKeyWithOrWithoutAltOrShift)
{
    const std::initializer_list<uint8_t> helds[] = {{}, {kKeyLShift}, {kKeyLAlt}, {kKeyRAlt, kKeyRShift}};
    for (auto held : helds) {
        Dialog d("&No", mrNo);
        d.window.focus = &d.window.head;  // the button need not have the focus
        // Sent directly, since SendKey would set the focus first; here the hot key has to bring it
        // to the button.
        d.Send(KeyEvent(kKeyN, held));
        EXPECT_EQ(d.window.modalResult, mrNo);
        EXPECT_EQ(d.window.focus, d.button);
    }
    // One click for each set of held keys: the count runs on across the four dialogs.
    EXPECT_EQ(clicks, 4);
    Dialog d("&No", mrNo);
    d.SendKey(kKeyY);
    d.SendKey(kKeyEnter);  // Enter is the modal loop's, never a button's
    EXPECT_TRUE(d.window.isModal);
    EXPECT_EQ(clicks, 4);
}

TEST_F(ButtonTest, ClickActivatesOnReleaseInside)
{
    Dialog d("&Yes", mrYes);
    d.Send(MouseEvent(evMouseDown, 15, 15));
    EXPECT_TRUE(d.button->pressed);
    EXPECT_EQ(clicks, 0);
    d.Send(MouseEvent(evMouseUp, 15, 15));
    EXPECT_FALSE(d.button->pressed);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(d.window.modalResult, mrYes);
}

TEST_F(ButtonTest, DragOffAndReleaseDoesNothingButDragBackActivates)
{
    Dialog d("&Yes", mrYes);
    d.Send(MouseEvent(evMouseDown, 15, 15));
    // The last two numbers are the step from the previous position: 200 - 15 = 185 and 80 - 15 =
    // 65. The button covers 10 to 69 across and 10 to 29 down, so this point is outside and (69,
    // 29) below is just inside.
    d.Send(MouseEvent(evMouseDrag, 200, 80, 185, 65));
    EXPECT_FALSE(d.button->pressed);
    d.Send(MouseEvent(evMouseUp, 200, 80));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(d.window.isModal);

    d.Send(MouseEvent(evMouseDown, 15, 15));
    d.Send(MouseEvent(evMouseDrag, 200, 80, 185, 65));
    d.Send(MouseEvent(evMouseDrag, 69, 29, -131, -51));  // the bottom-right pixel
    EXPECT_TRUE(d.button->pressed);
    d.Send(MouseEvent(evMouseUp, 69, 29));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(d.window.modalResult, mrYes);
}

TEST_F(ButtonTest, OtherMouseButtonsAndRepeatsAreIgnored)
{
    Dialog d("&Yes", mrYes);
    // The final 1 stands for another mouse button than the default one used by the other clicks.
    d.Send(MouseEvent(evMouseDown, 15, 15, 0, 0, 1));
    EXPECT_FALSE(d.button->pressed);
    d.Send(MouseEvent(evMouseUp, 15, 15, 0, 0, 1));
    d.Send(MouseEvent(evMouseRepeat, 15, 15));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(d.window.isModal);
}

TEST_F(ButtonTest, TitleBarDragMovesTheWindowWithoutLimit)
{
    Container desktop(0, 0, 640, 400);
    auto* window = new Container(100, 100, 200, 50);
    auto* bar = new TitleBar(3, 3, 194, 12, "Title");
    window->Insert(bar);
    desktop.Insert(window);
    GEVENT e = MouseEvent(evMouseDown, 110, 106);
    desktop.HandleEvent(&e);
    // The bar moves its window by the step, not the position: five steps of (-100, -60) take (100,
    // 100) to (-400, -200). The drags report (0, 0), which is outside the bar, and reach it
    // because the press came first.
    for (int i = 0; i < 5; ++i) {
        e = MouseEvent(evMouseDrag, 0, 0, -100, -60);
        desktop.HandleEvent(&e);
        EXPECT_EQ(e.type, evNone);
    }
    EXPECT_EQ(window->left, -400);
    EXPECT_EQ(window->top, -200);
    e = MouseEvent(evMouseDrag, 0, 0, 5, 5, 1);  // right button: no move
    desktop.HandleEvent(&e);
    EXPECT_EQ(window->left, -400);
}

TEST_F(ButtonTest, ThumbCentreFollowsTheMouseBetweenTheArrows)
{
    Container bar(0, 0, 13, 100);
    auto* thumb = new ThumbButton(1, 10, 11, 20);
    bar.Insert(thumb);
    GEVENT e = MouseEvent(evMouseDown, 5, 15);
    bar.HandleEvent(&e);
    EXPECT_TRUE(thumb->pressed);
    // The thumb is 20 high, so its top is y - 10, held between 10 and 70: 79 gives 69, while 81
    // would give 71 and stops at 70. At 70 the thumb ends at 90, leaving 10 of the bar's 100 rows
    // below it. The step sent is the same each time, so the position alone decides.
    struct {
        int y;
        int top;
    } cases[] = {{50, 40}, {0, 10}, {-500, 10}, {79, 69}, {80, 70}, {81, 70}, {999, 70}};
    for (auto c : cases) {
        e = MouseEvent(evMouseDrag, 5, c.y, 0, 1);
        bar.HandleEvent(&e);
        EXPECT_EQ(thumb->top, c.top) << c.y;
        EXPECT_EQ(e.type, evMouseDrag);  // not consumed
    }
    e = MouseEvent(evMouseUp, 5, 50);
    bar.HandleEvent(&e);
    EXPECT_FALSE(thumb->pressed);
}

}  // namespace
