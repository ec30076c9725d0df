// The widget tree: ownership, painting order, event routing by mouse target,
// focus and hot keys, focus moves, and the way EndModal finds its run.
#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/draw.h"
#include "gui/edit.h"
#include "gui/widget.h"
#include "gui_fixture.h"

using namespace guitest;

namespace {

// Records what reaches it; consumes the events it is told to.
class Probe : public Widget {
public:
    // canFocus and hotKey belong to Widget, so they are assigned in the body rather than in the
    // initialiser list.
    Probe(std::vector<std::string>* log, const char* name, int l, int t, int w, int h, bool focusable = false,
          char key = 0, bool consume = true)
        : Widget(l, t, w, h),
          log(log),
          name(name),
          consume(consume)
    {
        canFocus = focusable;
        hotKey = key;
    }
    // The destructor writes to the log as well, so the log must outlive the probe. The tests
    // declare it before the container, which is then destroyed first and deletes its probes while
    // the vector still exists.
    ~Probe() override { log->push_back(std::string("~") + name); }
    void Paint(int x, int y, uint8_t focus) override
    {
        log->push_back(name + std::string(" paint ") + std::to_string(x) + "," + std::to_string(y) +
                       (focus ? " focus" : ""));
    }
    void HandleEvent(GEVENT* e) override
    {
        // The type is logged as a number before it can be cleared below: 1 is a press, 2 a
        // release, 8 a drag and 256 a key.
        log->push_back(name + std::string(" ev ") + std::to_string(e->type) + " " + std::to_string(e->x) + "," +
                       std::to_string(e->y));
        // Setting evNone is how a widget says it has taken an event. A probe with consume false
        // leaves the type alone, and a container may then offer the key elsewhere.
        if (consume)
            e->type = evNone;
    }

    std::vector<std::string>* log;
    const char* name;
    bool consume;
};

using RoutingTest = GuiTest;

TEST_F(RoutingTest, InsertPaintsInOrderAndDestructorDeletesChildren)
{
    std::vector<std::string> log;
    {
        Container c(10, 20, 100, 100);
        // An empty ring is the head linked to itself, and focus on the head means that no child
        // has it.
        EXPECT_EQ(c.head.next, &c.head);
        EXPECT_EQ(c.focus, &c.head);
        EXPECT_EQ(c.mouseTarget, nullptr);
        EXPECT_TRUE(c.isContainer);
        EXPECT_FALSE(c.canFocus);
        // Children come from new because the container deletes whatever it still holds when it is
        // destroyed.
        auto* a = new Probe(&log, "a", 1, 2, 5, 5, true);
        auto* b = new Probe(&log, "b", 3, 4, 5, 5);
        c.Insert(a);
        c.Insert(b);
        EXPECT_EQ(a->owner, &c);
        EXPECT_EQ(c.head.next, a);
        EXPECT_EQ(c.head.prev, b);
        c.focus = a;
        // Paint is given the container's own screen position, so its left and top of 10, 20 are
        // not added again. Child a at 1, 2 is painted at 100 + 1, 200 + 2.
        c.Paint(100, 200, 0);
        EXPECT_EQ(log, (std::vector<std::string>{"a paint 101,202 focus", "b paint 103,204"}));
        log.clear();
    }
    // The block has ended, so c is gone and has deleted its children in the order of insertion.
    EXPECT_EQ(log, (std::vector<std::string>{"~a", "~b"}));
}

TEST_F(RoutingTest, RemoveLetsGoOfFocusAndMouseTarget)
{
    std::vector<std::string> log;
    Container c(0, 0, 100, 100);
    // This probe lives on the stack, so it must be out of the ring before c is destroyed, and
    // Remove must unlink it without deleting it.
    Probe p(&log, "p", 0, 0, 10, 10, true);
    c.Insert(&p);
    c.focus = &p;
    c.mouseTarget = &p;
    c.Remove(&p);
    EXPECT_EQ(c.head.next, &c.head);
    // Focus falls back to the head, while the mouse target becomes null. A pointer left in either
    // would lead later events to a widget that is no longer a child.
    EXPECT_EQ(c.focus, &c.head);
    EXPECT_EQ(c.mouseTarget, nullptr);
}

TEST_F(RoutingTest, NullWidgetIsAnAssertion)
{
    Container c(0, 0, 10, 10);
    // EXPECT_EXIT runs the statement in a child process, so c is unharmed for the second check.
    // ReportOnStderr comes first in the comma expression because the message is matched against
    // standard error.
    EXPECT_EXIT((ReportOnStderr(), c.Insert(nullptr)), testing::ExitedWithCode(1), "widget != NULL");
    EXPECT_EXIT((ReportOnStderr(), c.Remove(nullptr)), testing::ExitedWithCode(1), "widget != NULL");
}

TEST_F(RoutingTest, PointerOutsideARunIsAnAssertion)
{
    // The death test below depends on this: with a cursor set, the assertion would not fire.
    ASSERT_EQ(pMouseCursor, nullptr);
    EXPECT_EXIT((ReportOnStderr(), DrawMouseCursor(10, 10)), testing::ExitedWithCode(1), "pMouseCursor != NULL");
}

TEST_F(RoutingTest, MousePressPicksTopmostChildAndKeepsItThroughTheDrag)
{
    std::vector<std::string> log;
    Container outer(0, 0, 640, 400);
    auto* inner = new Container(100, 50, 200, 100);
    outer.Insert(inner);
    auto* under = new Probe(&log, "under", 10, 10, 50, 20, true);
    auto* over = new Probe(&log, "over", 30, 10, 50, 20);  // overlaps, inserted later: on top
    inner->Insert(under);
    inner->Insert(over);

    // Each container takes its child's position off: 140 - 100 = 40 and 65 - 50 = 15. There under
    // covers x 10 to 59 and over 30 to 79, so both match and the later one wins.
    GEVENT e = MouseEvent(evMouseDown, 140, 65);  // inside both
    outer.HandleEvent(&e);
    EXPECT_EQ(inner->mouseTarget, over);
    EXPECT_EQ(inner->focus, &inner->head);  // over cannot take the focus
    EXPECT_EQ(outer.mouseTarget, inner);
    EXPECT_EQ(log.back(), "over ev 1 40,15");

    // Drags and the release reach the pressed widget wherever the mouse is.
    e = MouseEvent(evMouseDrag, 600, 390, 5, 5);
    // The kept target gets the drag with no second hit test and no clamping: 600 - 100 = 500, 390
    // - 50 = 340, far outside its box.
    outer.HandleEvent(&e);
    EXPECT_EQ(log.back(), "over ev 8 500,340");
    e = MouseEvent(evMouseUp, 0, 0);
    outer.HandleEvent(&e);
    // Left of and above the inner container the coordinates turn negative: 0 - 100 and 0 - 50.
    EXPECT_EQ(log.back(), "over ev 2 -100,-50");

    // A press on the part of "under" that "over" does not cover focuses it.
    e = MouseEvent(evMouseDown, 115, 65);
    // Only a new press chooses again. Here x is 115 - 100 = 15, inside under but left of over,
    // which starts at 30.
    outer.HandleEvent(&e);
    EXPECT_EQ(inner->mouseTarget, under);
    EXPECT_EQ(inner->focus, under);
}

TEST_F(RoutingTest, PressOnEmptySpaceReachesNobodyUntilTheNextPress)
{
    std::vector<std::string> log;
    Container c(0, 0, 100, 100);
    auto* p = new Probe(&log, "p", 0, 0, 10, 10);
    c.Insert(p);
    GEVENT e = MouseEvent(evMouseDown, 5, 5);
    c.HandleEvent(&e);
    ASSERT_EQ(c.mouseTarget, p);
    // The first press was logged; clearing it lets the empty log at the end speak for the later
    // events alone.
    log.clear();
    e = MouseEvent(evMouseDown, 50, 50);
    c.HandleEvent(&e);
    EXPECT_EQ(c.mouseTarget, nullptr);
    // The drag lies over p, but the missed press cleared the target, and a drag does not look for
    // a new one.
    e = MouseEvent(evMouseDrag, 5, 5, 1, 1);
    c.HandleEvent(&e);
    e = MouseEvent(evMouseUp, 5, 5);
    c.HandleEvent(&e);
    EXPECT_TRUE(log.empty());
    // A box excludes its right and bottom edges.
    e = MouseEvent(evMouseDown, 10, 9);
    // The row 9 is still inside p, so the column decides: p covers x 0 to 9, and 10 is already
    // past it.
    c.HandleEvent(&e);
    EXPECT_EQ(c.mouseTarget, nullptr);
}

TEST_F(RoutingTest, HotKeysWithAndWithoutAltAgainstAFocusedEditField)
{
    Container c(0, 0, 300, 100);
    auto* edit = new EditText(0, 0, 154, 16, "");
    auto* yes = new TextButton(0, 20, 60, 20, "&Yes", mrNone);
    c.Insert(edit);
    c.Insert(yes);
    c.focus = edit;

    // Plain Y goes to the edit field first, which takes it.
    GEVENT e = KeyEvent(kKeyY);
    // The field consumes the key, so the container never gets as far as searching for the hot key
    // of the button.
    c.HandleEvent(&e);
    EXPECT_STREQ(edit->text, "y");
    EXPECT_EQ(c.focus, edit);
    EXPECT_FALSE(yes->pressed);

    // Alt+Y reaches the button even though the edit field has the focus.
    e = KeyEvent(kKeyY, {kKeyLAlt});
    c.HandleEvent(&e);
    EXPECT_EQ(e.type, evNone);
    EXPECT_EQ(c.focus, yes);
    EXPECT_TRUE(yes->pressed);
    // The text is still "y", so the key that pressed the button was not typed into the field as
    // well.
    EXPECT_STREQ(edit->text, "y");

    // A full edit field still swallows letters: they never reach the hot key.
    c.focus = edit;
    edit->maxLength = 1;  // full: still consumed by the field
    e = KeyEvent(kKeyY, {kKeyLShift});
    // The field already holds one character and cannot grow. Had it left the event unconsumed, the
    // search would have found &Yes and moved the focus.
    c.HandleEvent(&e);
    EXPECT_EQ(c.focus, edit);
}

TEST_F(RoutingTest, UnconsumedKeyFallsBackToTheHotKeySearch)
{
    std::vector<std::string> log;
    Container c(0, 0, 300, 100);
    auto* idle = new Probe(&log, "idle", 0, 0, 10, 10, true, 0, false);
    // The hot key is a capital, yet it matches the N key pressed without Shift.
    auto* target = new Probe(&log, "target", 20, 0, 10, 10, true, 'N');
    auto* deaf = new Probe(&log, "deaf", 40, 0, 10, 10, false, 'N');  // cannot take the focus
    c.Insert(idle);
    c.Insert(target);
    c.Insert(deaf);
    c.focus = idle;
    GEVENT e = KeyEvent(kKeyN);
    c.HandleEvent(&e);
    // The same event is seen twice: idle has the focus and goes first, leaves the type set, and
    // the search then passes it to target, which also gains the focus.
    EXPECT_EQ(log, (std::vector<std::string>{"idle ev 256 0,0", "target ev 256 0,0"}));
    EXPECT_EQ(c.focus, target);

    // A key without a shifted character never searches.
    log.clear();
    // The search above moved the focus to target, so it is put back; otherwise the arrow key would
    // go there.
    c.focus = idle;
    e = KeyEvent(kKeyLeft);
    c.HandleEvent(&e);
    EXPECT_EQ(log, (std::vector<std::string>{"idle ev 256 0,0"}));
}

TEST_F(RoutingTest, DigitHotKeyNeverMatches)
{
    std::vector<std::string> log;
    Container c(0, 0, 300, 100);
    auto* one = new Probe(&log, "one", 0, 0, 10, 10, true, '1');
    c.Insert(one);
    // Nothing has the focus, so the hot-key search is the only way this key could reach the probe.
    GEVENT e = KeyEvent(kKey1, {kKeyLAlt});
    c.HandleEvent(&e);
    EXPECT_EQ(c.focus, &c.head);
    EXPECT_TRUE(log.empty());
}

// A dialog-like tree: a, [b, [c]], d where the brackets are containers and
// only the letters can take the focus.
struct FocusTree {
    // Members are destroyed in reverse order, so the log has to stand before top, whose probes
    // write to it as they are deleted.
    std::vector<std::string> log;
    Container top{0, 0, 100, 100};
    // These pointers only give access; the containers own the probes.
    Probe* a;
    Probe* b;
    Probe* c;
    Probe* d;
    FocusTree()
    {
        a = new Probe(&log, "a", 0, 0, 1, 1, true);
        auto* inner = new Container(0, 0, 1, 1);
        b = new Probe(&log, "b", 0, 0, 1, 1, true);
        auto* innermost = new Container(0, 0, 1, 1);
        c = new Probe(&log, "c", 0, 0, 1, 1, true);
        d = new Probe(&log, "d", 0, 0, 1, 1, true);
        top.Insert(a);
        // The label cannot take the focus and sits between a and the inner container, so each pass
        // has to step over it.
        top.Insert(new Probe(&log, "label", 0, 0, 1, 1));
        top.Insert(inner);
        inner->Insert(b);
        inner->Insert(innermost);
        innermost->Insert(c);
        top.Insert(d);
    }
    // The innermost widget that has the focus.
    Widget* Focused()
    {
        Widget* w = top.focus;
        // The casts are valid only after isContainer has been tested, so the order of the two
        // conditions matters. A container whose focus is its own head ends the walk.
        while (w->isContainer && static_cast<Container*>(w)->focus != &static_cast<Container*>(w)->head)
            w = static_cast<Container*>(w)->focus;
        return w;
    }
};

TEST_F(RoutingTest, TabOrderIsDepthFirstAndWrapsBothWays)
{
    FocusTree t;
    std::vector<Widget*> forward;
    // Six steps over four focusable widgets: the first starts from no focus and lands on a, the
    // fifth wraps from d back to a.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(FocusStep(&t.top, 1));
        forward.push_back(t.Focused());
    }
    EXPECT_EQ(forward, (std::vector<Widget*>{t.a, t.b, t.c, t.d, t.a, t.b}));
    std::vector<Widget*> backward;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(FocusStep(&t.top, -1));
        backward.push_back(t.Focused());
    }
    // The forward pass stopped on b, so going back gives a first, then wraps to d.
    EXPECT_EQ(backward, (std::vector<Widget*>{t.a, t.d, t.c, t.b}));
}

TEST_F(RoutingTest, SetFocusReportsTheEndOfTheRing)
{
    FocusTree t;
    t.top.focus = t.d;
    // False here means the step ran off the last child onto the head, not that nothing can be
    // focused. The next call starts from the head and finds a. FocusStep, in contrast, wraps
    // within one call.
    EXPECT_FALSE(t.top.SetFocus(1));
    EXPECT_EQ(t.top.focus, &t.top.head);
    EXPECT_TRUE(t.top.SetFocus(1));
    EXPECT_EQ(t.top.focus, t.a);
}

TEST_F(RoutingTest, FocusStepGivesUpWhenNothingCanTakeTheFocus)
{
    std::vector<std::string> log;
    Container top(0, 0, 100, 100);
    auto* inner = new Container(0, 0, 10, 10);
    top.Insert(inner);
    inner->Insert(new Probe(&log, "label", 0, 0, 1, 1));
    top.Insert(new Probe(&log, "label2", 0, 0, 1, 1));
    // Wrapping must stop after a fruitless round, even with a nested container to look into, or
    // this call would never return.
    EXPECT_FALSE(FocusStep(&top, 1));
    EXPECT_FALSE(FocusStep(&top, -1));
    EXPECT_EQ(top.focus, &top.head);
    Container empty(0, 0, 1, 1);
    EXPECT_FALSE(FocusStep(&empty, 1));
}

TEST_F(RoutingTest, EndModalEndsTheNearestModalContainer)
{
    Container outer(0, 0, 100, 100);
    auto* dialog = new Container(0, 0, 50, 50);
    auto* client = new Container(0, 0, 50, 50);
    auto* ok = new TextButton(0, 0, 10, 10, "&Ok", mrYes);
    outer.Insert(dialog);
    dialog->Insert(client);
    client->Insert(ok);
    // No modal loop runs here; the flags are set by hand to stand for two nested runs.
    outer.isModal = 1;
    dialog->isModal = 1;
    // The search climbs from the button past client, which is not modal, to dialog. The result
    // stored is the argument, not the button's own mrYes.
    ok->EndModal(mrNo);
    EXPECT_FALSE(dialog->isModal);
    EXPECT_EQ(dialog->modalResult, mrNo);
    EXPECT_TRUE(outer.isModal);
    // With the dialog no longer modal the result travels on outwards.
    ok->EndModal(mrYes);
    EXPECT_FALSE(outer.isModal);
    EXPECT_EQ(outer.modalResult, mrYes);
    EXPECT_EQ(dialog->modalResult, mrNo);
    // Past the top of the tree it goes nowhere.
    ok->EndModal(mrOk);
    // No container is modal any more, so the call changes nothing and the earlier result stays.
    EXPECT_EQ(outer.modalResult, mrYes);
}

}  // namespace
