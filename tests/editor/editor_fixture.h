// An editor and a record of the test's own, attached to its document for
// each test; commands run on it through the edit loop's dispatch, with the
// modifiers given.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "anim/kaf.h"
#include "editor/commands.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/keymap.h"
#include "engine/engine.h"
#include "gui/blink.h"
#include "screen/screen.h"
#include "services/key.h"

namespace edtest {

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

// Checks what every watcher of the document may rely on: changes come in
// before/after pairs, the record changes only inside a pair and only within
// the part it names, and duration is the length once the header changed.
class HonestParts : public RecordWatcher {
public:
    explicit HonestParts(const KAF& record) { Sync(record); }

    // The record as the last change left it; nothing may change it since.
    void Sync(const KAF& record) { std::memcpy(&seen_, &record, sizeof(KAF)); }
    void ExpectUnchangedSince(const KAF& record) const
    {
        EXPECT_EQ(std::memcmp(&seen_, &record, sizeof(KAF)), 0) << "the record changed outside the document";
    }

    void beforeChange(const KAF& record, const RecordPart& part) override
    {
        EXPECT_FALSE(inChange_);
        inChange_ = true;
        ExpectUnchangedSince(record);
        part_ = part;
        changes++;
    }

    void afterChange(const KAF& record, const RecordPart& part) override
    {
        EXPECT_TRUE(inChange_);
        inChange_ = false;
        EXPECT_EQ(part.header, part_.header);
        EXPECT_EQ(part.firstFrame, part_.firstFrame);
        EXPECT_EQ(part.frameCount, part_.frameCount);
        ASSERT_GE(part.firstFrame, 0);
        ASSERT_LE(part.firstFrame + part.frameCount, kMaxFrames);
        const auto* before = reinterpret_cast<const uint8_t*>(&seen_);
        const auto* after = reinterpret_cast<const uint8_t*>(&record);
        const size_t first = kKafHeaderSize + size_t(part.firstFrame) * sizeof(FRAMEINFO);
        const size_t end = first + size_t(part.frameCount) * sizeof(FRAMEINFO);
        for (size_t i = 0; i < sizeof(KAF); i++) {
            bool inside = (part.header && i < size_t(kKafHeaderSize)) || (i >= first && i < end);
            if (!inside && before[i] != after[i]) {
                ADD_FAILURE() << "byte " << i << " changed outside the part";
                break;
            }
        }
        if (part.header) {
            EXPECT_EQ(record.duration, int64_t(record.nFrames) * record.ticksPerFrame);
        }
        Sync(record);
    }

    int changes = 0;

private:
    KAF seen_;
    RecordPart part_;
    bool inChange_ = false;
};

class RecordTest : public ::testing::Test {
protected:
    // The test's own editor; its document edits the test's record.
    Editor editor;
    std::unique_ptr<KAF> record = std::make_unique<KAF>();
    KAF& k = *record;

    void SetUp() override
    {
        // A rescue also writes a recovery file: into the build folder, never
        // the user's home, however the test is run.
        setenv("XDG_STATE_HOME", KAF_BINARY_DIR "/test-state", 1);
        std::memset(static_cast<void*>(record.get()), 0, sizeof(KAF));
        k.ResetHeader(160, 100);
        editor.document.attach(record.get());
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
        editor.document.setWatcher(nullptr);
        editor.document.detach();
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

    void Do(uint8_t key, const EditKeys& keys = kNone) { ASSERT_TRUE(editCommand(editor, key, keys)); }
    void At(int frame, int layer = 0) { editor.document.setPosition({frame, layer}); }
    const EditPosition& Position() { return editor.document.position(); }
    bool Modified() { return editor.document.isModified(); }

    TILE_FRAME& L(int frame, int layer) { return k.frames[frame].layers[layer]; }
};

}  // namespace edtest
