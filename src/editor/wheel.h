// The mouse wheel in the edit loop: it steps frames as 1 and 2 do, with Shift
// it steps layers as PgUp and PgDn do, with Ctrl it zooms the current layer
// as Pad/ and Pad* do (with Shift and Ctrl by their finest step). Like the
// key tables, one table holds what the wheel does; the dispatch reads it and
// the key help lists it.
#pragma once

#include <cstdint>
#include <span>

struct Editor;

#include "editor/commands.h"
#include "services/keytable.h"

struct WheelCommand {
    KeyMods mods;  // when the entry applies
    const char* text;
    void (*up)(Editor&, int);  // a step away from the user
    int upArg;
    void (*down)(Editor&, int);  // a step towards
    int downArg;
    const char* change;  // as undo names what it does to the animation; null for nothing
};
using WheelTable = std::span<const WheelCommand>;

WheelTable editWheelTable();
// Takes the wheel's steps since the last pass and carries out one command
// per step, all of them one step of the undo history when they change the
// animation; whether there were any.
bool editApplyWheel(Editor&, const EditKeys& keys);
