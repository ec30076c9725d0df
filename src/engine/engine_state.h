// State the engine's own files share; not part of the engine's interface.
#pragma once

#include <cstdint>

struct EngineState {
    int16_t sintable[2048];        // 16384 * sin(i * 2 pi / 2048)
    uint8_t* pages[2];             // page memory from kmalloc
    int32_t nPages;                // 2 in mode 1, 1 in modes 2 and 6, 0 before a mode
    int32_t curPage;               // the page frameplace points at
    int32_t vlineShift;            // set by setupvlineasm
    const uint8_t* translucTable;  // the table fixtransluscence took into use
    uint8_t identityRow[256];      // the lookup row of a draw without shade tables

    EngineState() { reset(); }
    void reset();
};

extern EngineState gEngine;
