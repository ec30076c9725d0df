/*
 * Routes events, painting and focus through a tree whose containers keep their children in a ring
 * closed by the embedded head. A mouse press picks the topmost child under it, which then receives
 * the later mouse events; keys go to the focus, with hot keys tried before it under Alt and after
 * it if it leaves the event. Painting runs forwards through the ring, the hit and hot-key searches
 * backwards. Since head ignores events, having no focus needs no null check.
 */
#include "gui/widget.h"

#include <cstring>

#include "services/debug.h"
#include "services/key.h"

int CopyText(char (&field)[kTextSize], const char* text)
{
    // Capped at 255, so a 300-character text still leaves field[255] for the terminator.
    int n = static_cast<int>(strnlen(text, kTextSize - 1));
    std::memcpy(field, text, n);
    field[n] = 0;
    return n;
}

Widget::Widget(int left, int top, int width, int height) : left(left), top(top), width(width), height(height) {}

void Widget::EndModal(MODAL_RESULT result)
{
    if (owner != nullptr)
        owner->EndModal(result);
}

Container::Container(int left, int top, int width, int height) : Widget(left, top, width, height), focus(&head)
{
    isContainer = 1;
    head.next = head.prev = &head;
}

Container::~Container()
{
    // The list goes with the container, so the children need no unlinking.
    Widget* child = head.next;
    while (child != &head) {
        // Read before the delete, which frees the link.
        Widget* next = child->next;
        delete child;
        child = next;
    }
}

void Container::Insert(Widget* widget)
{
    dassert(widget != NULL);
    widget->prev = head.prev;
    widget->next = &head;
    head.prev->next = widget;
    head.prev = widget;
    widget->owner = this;
}

void Container::Remove(Widget* widget)
{
    dassert(widget != NULL);
    widget->prev->next = widget->next;
    widget->next->prev = widget->prev;
    widget->prev = widget->next = nullptr;
    if (focus == widget)
        focus = &head;
    if (mouseTarget == widget)
        mouseTarget = nullptr;
}

void Container::Paint(int x, int y, uint8_t)
{
    for (Widget* w = head.next; w != &head; w = w->next)
        w->Paint(x + w->left, y + w->top, w == focus);
}

void Container::EndModal(MODAL_RESULT result)
{
    if (isModal) {
        // With the flag cleared, a further call passes on to the owner.
        isModal = 0;
        modalResult = result;
    } else if (owner != nullptr) {
        owner->EndModal(result);
    }
}

// The topmost focusable child whose hot key is the given shifted character.
Widget* Container::FindHotKey(uint8_t key)
{
    for (Widget* w = head.prev; w != &head; w = w->prev)
        if (static_cast<uint8_t>(w->hotKey) == key && w->canFocus)
            return w;
    return nullptr;
}

void Container::HandleEvent(GEVENT* event)
{
    if (IsMouseEvent(event->type)) {
        // The event itself is shifted, so a nested container subtracts only its own offset: x 50
        // with left 20 becomes 30.
        event->x -= left;
        event->y -= top;
        if (event->type == evMouseDown) {
            mouseTarget = nullptr;
            for (Widget* w = head.prev; w != &head; w = w->prev) {
                if (w->Contains(event->x, event->y)) {
                    mouseTarget = w;
                    if (w->canFocus)
                        focus = w;
                    break;
                }
            }
        }
        // The target outlasts the release and the pointer leaving it, so a drag keeps reaching the
        // same child.
        if (mouseTarget != nullptr)
            mouseTarget->HandleEvent(event);
        return;
    }
    if (event->type == evWheel) {
        focus->HandleEvent(event);
        return;
    }
    if (event->type != evKey)
        return;

    // Hot keys compare with the shifted character, so letters match the
    // upper-case hot keys with or without Shift.
    uint8_t shifted = ScanToAsciiShifted[event->keyCode];
    if (event->alt && shifted != 0) {
        if (Widget* w = FindHotKey(shifted)) {
            focus = w;
            w->HandleEvent(event);
            return;
        }
    }
    focus->HandleEvent(event);
    // A focus that consumed the key has set evNone; otherwise a hot key gets its turn.
    if (event->type != evNone && shifted != 0) {
        if (Widget* w = FindHotKey(shifted)) {
            focus = w;
            w->HandleEvent(event);
        }
    }
}

uint8_t Container::SetFocus(int direction)
{
    for (;;) {
        if (focus->isContainer && static_cast<Container*>(focus)->SetFocus(direction))
            return 1;
        // From head this enters at the first or last child. A container that cannot take the focus
        // itself is descended into on the next round.
        focus = direction > 0 ? focus->next : focus->prev;
        if (focus == &head)
            return 0;
        if (focus->canFocus)
            return 1;
    }
}

bool FocusStep(Container* container, int direction)
{
    for (int attempt = 0; attempt < 3; ++attempt)
        if (container->SetFocus(direction))
            return true;
    return false;
}
