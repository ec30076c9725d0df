// A record of the editor's own (gKAF) and the edit position, reset for each
// test; commands run on them directly, with the modifiers given.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "anim/kaf.h"
#include "editor/commands.h"
#include "editor/editor.h"
#include "engine/engine.h"
#include "gui/blink.h"
#include "screen/screen.h"
#include "services/key.h"

namespace edtest {

// Key codes of the commands.
enum : uint8_t {
    k1 = 0x02,
    k2 = 0x03,
    kMinus = 0x0C,
    kEquals = 0x0D,
    kT = 0x14,
    kY = 0x15,
    kP = 0x19,
    kM = 0x32,
    kX = 0x2D,
    kC = 0x2E,
    kComma = 0x33,
    kPeriod = 0x34,
    kPadStar = 0x37,
    kPadMinus = 0x4A,
    kPadPlus = 0x4E,
    kPad0 = 0x52,
    kPadSlash = 0xB5,
    kHome = 0xC7,
    kUp = 0xC8,
    kPgUp = 0xC9,
    kLeft = 0xCB,
    kRight = 0xCD,
    kEnd = 0xCF,
    kDown = 0xD0,
    kPgDn = 0xD1,
    kIns = 0xD2,
    kDel = 0xD3,
};

inline EditKeys Keys(bool shift = false, bool ctrl = false, bool alt = false, bool o = false)
{
    EditKeys k;
    k.shift = shift;
    k.ctrl = ctrl;
    k.alt = alt;
    k.oHeld = o;
    return k;
}
inline const EditKeys kNone = Keys();
inline const EditKeys kShift = Keys(true);
inline const EditKeys kShiftCtrl = Keys(true, true);
inline const EditKeys kCtrl = Keys(false, true);
inline const EditKeys kAlt = Keys(false, false, true);
inline const EditKeys kO = Keys(false, false, false, true);

inline TILE_FRAME Layer(int id, int x = 0, int y = 0, int zoom = 65536)
{
    TILE_FRAME l{};
    l.id = id;
    l.x = x;
    l.y = y;
    l.zoom = zoom;
    return l;
}

class RecordTest : public ::testing::Test {
protected:
    std::unique_ptr<KAF> record = std::make_unique<KAF>();
    KAF& k = *record;

    void SetUp() override
    {
        std::memset(static_cast<void*>(record.get()), 0, sizeof(KAF));
        k.ResetHeader(160, 100);
        gKAF = record.get();
        gEdit = EditPosition{};
        isModified = 0;
        f10Pressed = 0;
        gKAFName[0] = 0;
        keyReset();
        scrReset();
        // Tile 1: 64 x 64 without offsets; tile 2: 16 x 8 with offsets (+3, -2).
        tilesizx[1] = tilesizy[1] = 64;
        picanm[1] = 0;
        tilesizx[2] = 16;
        tilesizy[2] = 8;
        picanm[2] = (3 << 8) | ((-2 & 0xFF) << 16);
    }

    void TearDown() override
    {
        gKAF = nullptr;
        tilesizx[1] = tilesizy[1] = tilesizx[2] = tilesizy[2] = 0;
        picanm[2] = 0;
    }

    // Frames 0..n-1, each with layer 0 of tile 1 at x = frame number.
    void Frames(int n)
    {
        k.nFrames = n;
        for (int i = 0; i < n; i++)
            k.frames[i].layers[0] = Layer(1, i);
    }

    void Do(uint8_t key, const EditKeys& keys = kNone) { ASSERT_TRUE(editCommand(key, keys)); }

    TILE_FRAME& L(int frame, int layer) { return k.frames[frame].layers[layer]; }
};

}  // namespace edtest
