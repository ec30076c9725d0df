// What the wheel does, by the modifiers held.
#include "editor/wheel.h"

#include <cstdlib>

#include "editor/editor_context.h"
#include "editor/undo.h"
#include "platform/platform.h"

namespace {

// findCommand takes the first entry whose modifiers match, so order matters if two entries could
// match the same keys.
constexpr WheelCommand kWheel[] = {
    {{0, kModShift | kModCtrl},
     "The frame before (up) or after (down), as 1 and 2",
     editPreviousFrame,
     0,
     editNextFrame,
     0,
     nullptr},
    {{kModShift, kModCtrl},
     "The layer above (up) or below (down), as PgUp and PgDn",
     editSelectLayer,
     +1,
     editSelectLayer,
     -1,
     nullptr},
    {{kModCtrl, kModShift},
     "Zoom the layer in (up) or out (down) by 4096, as Pad/ and Pad*",
     editZoomIn,
     4096,
     editZoomOut,
     4096,
     "layer zoomed"},
    {{kModCtrl | kModShift, 0},
     "Zoom the layer in (up) or out (down) by 80",
     editZoomIn,
     80,
     editZoomOut,
     80,
     "layer zoomed"},
};

// The entry for the modifiers held (kMod bits), or null.
const WheelCommand* findCommand(uint8_t held)
{
    for (const WheelCommand& command : kWheel)
        if (command.mods.matches(held))
            return &command;
    return nullptr;
}

}  // namespace

WheelTable editWheelTable()
{
    return kWheel;
}

bool editApplyWheel(Editor& ed, const EditKeys& keys)
{
    // Read before the command is chosen, so steps turned under unmatched modifiers are consumed
    // too.
    const int steps = platMouseReadWheel();
    const WheelCommand* command = findCommand(keys.mods());
    // Without steps this returns false before an undo step is opened; steps with no matching entry
    // do nothing but still return true.
    if (steps == 0 || command == nullptr)
        return steps != 0;
    // Opened once, ahead of the loop, so several zoom steps undo together; frame and layer moves
    // have a null change and open none.
    if (command->change != nullptr)
        undoBeginStep(ed, command->change);
    // The sign picks the direction and the size the count: -3 with Ctrl held calls editZoomOut
    // with 4096 three times.
    for (int i = 0; i < std::abs(steps); i++) {
        if (steps > 0)
            command->up(ed, command->upArg);
        else
            command->down(ed, command->downArg);
    }
    return true;
}
