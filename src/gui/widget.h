// The widget tree: the event record, the widget base classes and the
// container that owns child widgets in a ring and routes events and focus.
//
// Virtual operations keep a fixed slot order: destructor, Paint, HandleEvent,
// EndModal, and SetFocus for containers.
#pragma once

#include <cstddef>
#include <cstdint>

enum GEVENT_TYPE : uint16_t {
    evNone = 0,
    evMouseDown = 0x01,
    evMouseUp = 0x02,
    evMouseRepeat = 0x04,
    evMouseDrag = 0x08,
    evKey = 0x100,
    // The mouse wheel turned: dy steps, positive away from the user. It goes
    // to the focus as keys do, since it is no press at a place.
    evWheel = 0x200,
};

// A type whose low 8 bits are not 0 is a mouse event.
constexpr bool IsMouseEvent(unsigned type)
{
    return (type & 0xFF) != 0;
}

enum MODAL_RESULT : int8_t {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
};

struct GEVENT {
    GEVENT_TYPE type;
    char ascii;       // key events: the key's character, 0 for none
    uint8_t keyCode;  // key events: the key code
    // key events: the modifiers held when the key was taken
    uint16_t shift : 1, ctrl : 1, alt : 1, lShift : 1, rShift : 1, lCtrl : 1, rCtrl : 1, lAlt : 1, rAlt : 1, : 7;
    int32_t button;  // mouse events: 0 left, 1 right, 2 middle
    int32_t x, y;    // mouse position; relative to each container passed through
    int32_t dx, dy;  // movement of the last mouse read
    uint8_t doubleClick;
};
static_assert(offsetof(GEVENT, ascii) == 2 && offsetof(GEVENT, keyCode) == 3);
static_assert(offsetof(GEVENT, button) == 8 && offsetof(GEVENT, doubleClick) == 28);

// The fixed text fields of labels, title bars and edit fields. A longer text
// is cut to kTextSize - 1 characters when it is copied in.
constexpr int kTextSize = 256;
// Copies at most kTextSize - 1 characters of text and terminates the copy;
// returns the copy's length.
int CopyText(char (&field)[kTextSize], const char* text);

class Container;

class Widget {
public:
    int32_t left, top;  // relative to the owner's top-left corner
    int32_t width, height;
    Widget* prev = nullptr;  // links of the owner's child ring
    Widget* next = nullptr;
    Container* owner = nullptr;
    uint8_t canFocus = 0;
    uint8_t isContainer = 0;
    char hotKey = 0;  // upper-case hot-key character, 0 for none

    Widget(int left, int top, int width, int height);
    virtual ~Widget() {}
    // Draws the widget with its top-left corner at screen position (x, y);
    // focus is true when the widget is its owner's focus.
    virtual void Paint(int x, int y, uint8_t focus) = 0;
    // Reacts to an event; a widget that consumes it sets its type to evNone.
    virtual void HandleEvent(GEVENT* event) = 0;
    // Ends the modal run this widget belongs to.
    virtual void EndModal(MODAL_RESULT result);

    // True when the point, in the owner's coordinates, lies inside the widget.
    bool Contains(int x, int y) const { return left <= x && x < left + width && top <= y && y < top + height; }

    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;
};

// The sentinel of a container's child ring.
class HeadWidget : public Widget {
public:
    HeadWidget() : Widget(0, 0, 0, 0) {}
    ~HeadWidget() override {}
    void Paint(int, int, uint8_t) override {}
    void HandleEvent(GEVENT*) override {}
};

class Container : public Widget {
public:
    uint8_t isModal = 0;
    MODAL_RESULT modalResult = mrNone;
    Widget* focus;                  // &head when none
    Widget* mouseTarget = nullptr;  // the child pressed last; gets every mouse event
    HeadWidget head;                // head.next is the first child, head.prev the last

    Container(int left, int top, int width, int height);
    // Deletes every child, first to last.
    ~Container() override;
    void Paint(int x, int y, uint8_t focus) override;
    void HandleEvent(GEVENT* event) override;
    void EndModal(MODAL_RESULT result) override;
    // Moves the focus to the next (direction > 0) or previous focusable
    // widget, descending into child containers. False when the walk passed
    // the end of the ring; the next call starts again at the other end.
    virtual uint8_t SetFocus(int direction);

    // Appends w at the end of the ring (painted last, on top); this becomes
    // its owner.
    void Insert(Widget* w);
    // Unlinks w from the ring. The focus and mouse target let go of it, so
    // they never point at a widget outside the tree.
    void Remove(Widget* w);

private:
    Widget* FindHotKey(uint8_t key);
};

// Repeats SetFocus until it succeeds. A tree without any focusable widget
// would make that repetition endless, so the repetition is bounded: a call
// that fails leaves the top ring at its head; the next one walks the whole
// tree and leaves every container it passed at its head; a third is then a
// clean walk of everything. When that fails too there is nothing to focus:
// the focus stays at the head and this returns false.
bool FocusStep(Container* container, int direction);
