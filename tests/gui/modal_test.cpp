// The modal loop on the headless machine: how dialogs end, the focus and Tab,
// the clean-up, the stock dialogs, a caller's own dialog, the title-bar drag
// and the scroll bar.
#include <cstring>

#include "gui/dialog.h"
#include "gui/draw.h"
#include "gui/edit.h"
#include "gui/modal.h"
#include "gui/panel.h"
#include "gui/text.h"
#include "gui_screen.h"

using namespace guitest;

namespace {

using ModalTest = ScreenTest;

// The editor's change acknowledgement.
struct SaveChanges {
    Window window{59, 80, 202, 46, "Save Changes?"};
    TextButton* yes = new TextButton(4, 4, 60, 20, "&Yes", mrYes);
    TextButton* no = new TextButton(68, 4, 60, 20, "&No", mrNo);
    TextButton* cancel = new TextButton(132, 4, 60, 20, "&Cancel", mrCancel);
    SaveChanges()
    {
        window.client->Insert(yes);
        window.client->Insert(no);
        window.client->Insert(cancel);
    }
};

// Keys typed before the dialog starts; the loop takes one per pass.
void Queue(std::initializer_list<uint8_t> codes)
{
    for (uint8_t code : codes)
        keyPokeStream(code);
}

TEST_F(ModalTest, EnterAndEscEndTheDialogWhateverHasTheFocus)
{
    Start();
    SaveChanges d;
    Queue({kKeyTab, kKeyEnter});
    EXPECT_EQ(ShowModal(&d.window), mrOk);
    EXPECT_FALSE(d.yes->pressed);  // no widget saw the Enter
    EXPECT_FALSE(d.no->pressed);

    keystatus[kKeyEsc] = 1;
    Queue({kKeyTab, kKeyTab, kKeyEsc});
    EXPECT_EQ(ShowModal(&d.window), mrCancel);
    EXPECT_EQ(d.window.modalResult, mrCancel);
    EXPECT_EQ(keystatus[kKeyEsc], 0);
    EXPECT_FALSE(d.cancel->pressed);
}

TEST_F(ModalTest, FocusStartsOnTheFirstButtonAndTabWrapsBothWays)
{
    Start();
    struct Case {
        int tabs;
        bool shift;  // Shift held: Shift+Tab moves backwards
        MODAL_RESULT result;
    } cases[] = {
        {0, false, mrYes},   {1, false, mrNo}, {2, false, mrCancel}, {3, false, mrYes},  // past the last: the first
        {1, true, mrCancel},                                                             // before the first: the last
        {2, true, mrNo},     {3, true, mrYes}, {4, true, mrCancel},
    };
    for (const Case& c : cases) {
        SaveChanges d;
        for (int i = 0; i < c.tabs; ++i)
            Queue({kKeyTab});
        Queue({kKeySpace});  // a space with Shift held is still a space
        keystatus[kKeyLShift] = c.shift;
        EXPECT_EQ(int(ShowModal(&d.window)), int(c.result)) << c.tabs << (c.shift ? " shifted" : "");
        keystatus[kKeyLShift] = 0;
    }
}

TEST_F(ModalTest, HotKeysGiveTheButtonsResults)
{
    Start();
    {
        SaveChanges d;
        Queue({kKeyC});
        EXPECT_EQ(ShowModal(&d.window), mrCancel);
    }
    {
        SaveChanges d;
        keystatus[kKeyLAlt] = 1;
        Queue({kKeyN});
        EXPECT_EQ(ShowModal(&d.window), mrNo);
        keystatus[kKeyLAlt] = 0;
    }
}

TEST_F(ModalTest, ClickOnAButtonGivesItsResult)
{
    Start("wait 2\nbutton left down\nwait 2\nbutton left up\nwait 100000\n");
    // The pointer on the No button: window at (219, 177), client at (3, 15),
    // the button at (68, 4) of the client.
    SaveChanges d;
    Mouse::X = 219 + 3 + 68 + 30;
    Mouse::Y = 177 + 15 + 4 + 10;
    EXPECT_EQ(ShowModal(&d.window), mrNo);
    EXPECT_FALSE(d.no->pressed);
    EXPECT_EQ(d.window.client->focus, d.no);
}

TEST_F(ModalTest, DialogWithoutFocusableWidgetsStillEnds)
{
    Start();
    Window w(0, 0, 160, 40, "Note");
    w.client->Insert(new Label(4, 4, "Nothing to focus"));
    Queue({kKeyTab, kKeyA, kKeyEnter});
    EXPECT_EQ(ShowModal(&w), mrOk);
    keystatus[kKeyLShift] = 1;
    Queue({kKeyTab, kKeyEsc});
    EXPECT_EQ(ShowModal(&w), mrCancel);
}

// What a button saw while the dialog ran.
struct DuringRun {
    uint32_t pointerLocks, fontLocks;
    bool pointerSet, fontSet;
} duringRun;

TEST_F(ModalTest, PointerAndFontAreLockedOnlyWhileTheDialogRuns)
{
    Start();
    SaveChanges d;
    d.yes->clickProc = [](Widget*) {
        duringRun = {gGuiRes.Lookup("MOUSE1", "ZBM")->lockCount, gGuiRes.Lookup("FONT1", "ZFN")->lockCount,
                     pMouseCursor != nullptr, pFont != nullptr};
    };
    duringRun = {};
    Queue({kKeySpace});
    EXPECT_EQ(ShowModal(&d.window), mrYes);
    EXPECT_EQ(duringRun.pointerLocks, 1u);
    EXPECT_EQ(duringRun.fontLocks, 1u);
    EXPECT_TRUE(duringRun.pointerSet);
    EXPECT_TRUE(duringRun.fontSet);
}

TEST_F(ModalTest, DamagedFontFallsBackToTheCharacterSet)
{
    Start();
    // Damage the cached font: a glyph whose picture lies far outside it.
    DICTNODE* hFont = Node("FONT1", "ZFN");
    auto* font = static_cast<ZFONT*>(gGuiRes.Lock(hFont));
    font->glyphs['A'].offset = 0x7FFFFFF0;
    gGuiRes.Unlock(hFont);

    char name[32] = "";
    duringRun = {};
    SaveChanges d;
    d.yes->clickProc = [](Widget*) {
        duringRun.pointerSet = pMouseCursor != nullptr, duringRun.fontSet = pFont != nullptr;
    };
    Queue({kKeySpace});
    EXPECT_EQ(ShowModal(&d.window), mrYes);
    EXPECT_TRUE(duringRun.pointerSet);
    EXPECT_FALSE(duringRun.fontSet);
    Queue({kKeyA, kKeyEnter});
    EXPECT_EQ(GetStringBox("Save As", name), 1);
    EXPECT_STREQ(name, "a");
    Resource::Flush(hFont);  // the next run reads the font again
}

TEST_F(ModalTest, CleanUpReleasesEverythingAndShowsThePictureAgain)
{
    Start();
    SaveChanges d;
    for (int page = 0; page < 2; ++page) {  // mode 1 flips between two pages
        std::memset(frameplace, kDesk, xdim * ydim);
        frameplace[0] = 7;
        scrNextPage();
    }
    Queue({kKeyTab, kKeyA, kKeyA, kKeyEsc});  // the letters make passes that draw
    ShowModal(&d.window);
    EXPECT_EQ(pMouseCursor, nullptr);
    EXPECT_EQ(pFont, nullptr);
    EXPECT_EQ(Node("MOUSE1", "ZBM")->lockCount, 0u);
    EXPECT_EQ(Node("FONT1", "ZFN")->lockCount, 0u);
    EXPECT_EQ(d.window.next, nullptr);  // out of the desktop's ring
    // The page to draw next holds the picture under the dialog.
    EXPECT_EQ(frameplace[0], 7);
    for (int y = 170; y < 230; ++y)
        for (int x = 210; x < 430; ++x)
            ASSERT_EQ(frameplace[y * xdim + x], kDesk) << x << "," << y;

    // Every run gives its save buffer back: many more runs than the heap
    // could hold buffers for.
    for (int run = 0; run < 80; ++run) {
        Queue({kKeyEsc});
        ASSERT_EQ(ShowModal(&d.window), mrCancel);
    }
}

TEST_F(ModalTest, DialogIsCentredEvenWhenLargerThanTheScreen)
{
    Start();
    Window big(5, 5, 800, 500, "Big");
    Queue({kKeyEnter});
    ShowModal(&big);
    EXPECT_EQ(big.left, -80);
    EXPECT_EQ(big.top, -50);
    Window odd(0, 0, 201, 45, "Odd");
    Queue({kKeyEnter});
    ShowModal(&odd);
    EXPECT_EQ(odd.left, 219);
    EXPECT_EQ(odd.top, 177);
}

TEST_F(ModalTest, TitleBarDragMovesTheWindowAndTheNextRunCentresItAgain)
{
    // The press comes once the dialog shows: a button held before it opens
    // belongs to the loop before.
    Start("wait 1\nbutton left down\nmouse 40 -20\nmouse 40 -20\nbutton left up\nkey Enter\nwait 100000\n");
    SaveChanges d;
    Mouse::X = 320;
    Mouse::Y = 185;  // on the title bar (screen rows 180 to 191)
    EXPECT_EQ(ShowModal(&d.window), mrOk);
    int movedX = Mouse::X - 320, movedY = Mouse::Y - 185;
    EXPECT_GT(movedX, 0);
    EXPECT_LT(movedY, 0);
    EXPECT_EQ(d.window.left, 219 + movedX);
    EXPECT_EQ(d.window.top, 177 + movedY);
    // The children moved with it: they are placed relative to the window.
    EXPECT_EQ(d.window.client->left, 3);

    Queue({kKeyEnter});
    ShowModal(&d.window);
    EXPECT_EQ(d.window.left, 219);
    EXPECT_EQ(d.window.top, 177);
}

TEST_F(ModalTest, StringBoxConfirmedOrCancelled)
{
    Start();
    char name[32] = "WALK.KAF";
    Queue({kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyB, kKeyEnter});
    EXPECT_EQ(GetStringBox("Save As", name), 1);
    EXPECT_STREQ(name, "WALK.b");
    Queue({kKeyA, kKeyA, kKeyEsc});
    EXPECT_EQ(GetStringBox("Save As", name), 0);
    EXPECT_STREQ(name, "WALK.b");
}

TEST_F(ModalTest, StringBoxRefusesTheNineteenthCharacter)
{
    Start();
    char name[32] = "";
    for (int i = 0; i < 20; ++i)
        Queue({kKeyA});
    Queue({kKeyEnter});
    EXPECT_EQ(GetStringBox("Name", name), 1);
    EXPECT_EQ(std::string(name), std::string(18, 'a'));
}

TEST_F(ModalTest, NumberBoxCancelledAfterEditingGivesTheCancelValue)
{
    Start();
    Queue({kKeyBackspace, kKey5, kKeyEsc});
    EXPECT_EQ(GetNumberBox("Trigger", 12, 99), 99);
    Queue({kKeyBackspace, kKey5, kKeyEnter});
    EXPECT_EQ(GetNumberBox("Trigger", 12, 99), 15);
    Queue({kKeyHome, kKeyMinus, kKeyEnter});
    EXPECT_EQ(GetNumberBox("Shade", 7, 0), -7);
    Queue({kKeyEnter});
    EXPECT_EQ(GetNumberBox("Goto tile", 0, 300), 0);
}

TEST_F(ModalTest, ScrollBarThumbStaysBetweenTheArrows)
{
    Start();
    ScrollBar bar(0, 0, 100, 0, 0, 0);
    EXPECT_EQ(bar.width, 13);
    EXPECT_EQ(bar.thumb->top, 10);
    EXPECT_EQ(bar.downButton->top, 89);
    bar.ScrollRelative(-5);
    EXPECT_EQ(bar.thumb->top, 10);
    bar.ScrollRelative(1000);
    EXPECT_EQ(bar.thumb->top, 70);
    ScrollLineDown(bar.downButton);
    EXPECT_EQ(bar.thumb->top, 70);
    ScrollLineUp(bar.upButton);
    EXPECT_EQ(bar.thumb->top, 69);

    // Holding the up arrow: one step on the press, then one per repeat while
    // the pointer stays on it.
    GEVENT e = MouseEvent(evMouseDown, 5, 5);
    bar.HandleEvent(&e);
    EXPECT_EQ(bar.thumb->top, 68);
    e = MouseEvent(evMouseRepeat, 5, 5);
    bar.HandleEvent(&e);
    EXPECT_EQ(bar.thumb->top, 67);
    e = MouseEvent(evMouseDrag, 50, 50, 45, 45);
    bar.HandleEvent(&e);
    e = MouseEvent(evMouseRepeat, 50, 50);
    bar.HandleEvent(&e);
    EXPECT_EQ(bar.thumb->top, 67);
    e = MouseEvent(evMouseUp, 50, 50);
    bar.HandleEvent(&e);
    EXPECT_FALSE(bar.upButton->pressed);
}

}  // namespace
