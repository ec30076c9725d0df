// The undo history on a document of its own: each kind of change undone and
// redone gives back the record byte for byte, steps group and drop as the
// user's actions do, and the saved state follows undo and redo.
#include "editor/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "editor_fixture.h"

namespace edtest {
namespace {

using Bytes = std::vector<uint8_t>;

// Makes changes to a Document inside History steps and compares copies of the whole record before
// and after undo and redo. The History is the document's watcher, so it hears of changes only
// through the document's operations, and it records them only between beginStep and endStep.
// endStep keeps a step only if the record changed and the document was marked modified during it.
// SetUp connects the history after the frames are built and then clears it, so each test starts
// with no steps and with that record as the saved state.
class HistoryTest : public ::testing::Test {
protected:
    std::unique_ptr<KAF> record = std::make_unique<KAF>();
    // Bound to the record above, so it must stay declared after it.
    KAF& k = *record;
    Document doc;
    History history{History::kDefaultLimit};

    void SetUp() override
    {
        // Snapshots compare raw bytes, so every byte needs a known value first.
        std::memset(static_cast<void*>(&k), 0, sizeof(KAF));
        k.ResetHeader(160, 100);
        doc.attach(&k);
        // Six frames, layers 0..2 in use.
        doc.setTicksPerFrame(4);
        // Every frame and layer gets its own values, so that one put back in the wrong place
        // shows: frame 3's layer 2 has id 3, x 32, y -3 and zoom 65539.
        for (int f = 0; f < 6; f++) {
            doc.createFrame(f);
            for (int l = 0; l < 3; l++)
                doc.setLayer(f, l, Layer(1 + l, f * 10 + l, -f, 65536 + f));
            doc.setTrigger(f, f);
        }
        doc.setWatcher(&history);
        history.clear();
    }

    Bytes Snapshot() const
    {
        // Takes in the places past nFrames too, so an undo must also restore what an operation
        // cleared or wrote there.
        const auto* p = reinterpret_cast<const uint8_t*>(&k);
        return Bytes(p, p + sizeof(KAF));
    }

    // One user action: the changes, marked modified, as one step.
    bool Step(const std::function<void()>& changes, EditPosition at = {}, EditPosition after = {},
              const char* what = "changed")
    {
        history.beginStep(at);
        changes();
        // Must come before endStep, which drops a step that was not marked.
        doc.markModified();
        return history.endStep(after, what);
    }
};

struct ChangeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(Document&)> change;
};

const ChangeCase kChanges[] = {
    {"OneLayerMoved",
     [](Document& d) {
         TILE_FRAME l = d.layer(2, 1);
         l.x += 1;
         d.setLayer(2, 1, l);
     }},
    {"FrameInsertedAtTheStart", [](Document& d) { d.insertFrame(0); }},
    {"FrameDeletedInTheMiddle", [](Document& d) { d.deleteFrame(3); }},
    {"LastFrameDeleted", [](Document& d) { d.deleteFrame(5); }},
    {"LayerInsertedEverywhere", [](Document& d) { d.insertLayerEverywhere(0); }},
    {"LayerDeletedEverywhere", [](Document& d) { d.deleteLayerEverywhere(1); }},
    {"LayersSwappedEverywhere", [](Document& d) { d.swapLayersEverywhere(0, 7); }},
    {"EveryLayerMovedWithTheOrigin",
     [](Document& d) {
         d.changeEveryLayer([](TILE_FRAME& l) {
             l.x -= 3;
             l.y += 2;
         });
         // The 160, 100 given to ResetHeader, shifted by the same -3 and +2 as the layers; one
         // step then covers both header and frames.
         d.setOrigin(157, 102);
     }},
    {"TicksPerFrame", [](Document& d) { d.setTicksPerFrame(9); }},
    {"SoundAndTrigger",
     [](Document& d) {
         d.setSound(4, SOUNDINFO{77, 3, 2, 5, 0});
         d.setTrigger(4, -1);
     }},
    {"FrameCreatedWithALayer",
     [](Document& d) {
         // Frame 6 is the place after the last of the six frames, so this write comes before the
         // frame is counted.
         d.setLayer(6, 0, d.layer(5, 0));
         d.createFrame(6);
     }},
};

class HistoryChange : public HistoryTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(HistoryChange, UndoAndRedoGiveBackTheBytes)
{
    const Bytes before = Snapshot();
    ASSERT_TRUE(Step([&] { GetParam().change(doc); }));
    const Bytes after = Snapshot();
    // A case that changed nothing would make the comparisons below meaningless.
    ASSERT_NE(before, after);
    // The second round shows that a step can be used again after it was undone and redone.
    for (int round = 0; round < 2; round++) {
        ASSERT_TRUE(history.undo(doc));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(k.duration, k.nFrames * k.ticksPerFrame);
        ASSERT_TRUE(history.redo(doc));
        EXPECT_EQ(Snapshot(), after);
    }
    EXPECT_EQ(history.undoCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Changes, HistoryChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryTest, TheChangesOfOneActionAreOneStepWithItsPlaces)
{
    const Bytes before = Snapshot();
    ASSERT_TRUE(Step(
        [&] {
            // The deletion shifts the later frames before the other two operations run, so a
            // single undo has to take back changes that overlap.
            doc.deleteFrame(1);
            doc.insertLayerEverywhere(2);
            doc.setTicksPerFrame(1);
        },
        {1, 2}, {1, 3}, "several"));
    EXPECT_EQ(history.undoCount(), 1u);
    std::optional<StepInfo> info = history.undo(doc);
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->what, "several");
    EXPECT_EQ(info->before.frame, 1);
    EXPECT_EQ(info->before.layer, 2);
    EXPECT_EQ(info->after.layer, 3);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(history.undo(doc));
}

TEST_F(HistoryTest, NoStepWithoutAChangeOrWithoutTheModifiedMark)
{
    // A layer set to what it holds.
    EXPECT_FALSE(Step([&] { doc.setLayer(0, 0, doc.layer(0, 0)); }));
    // A cancelled action: the record changed but was not marked modified.
    history.beginStep({});
    doc.setLayer(0, 5, Layer(4));
    // The mark made inside the earlier Step does not count for this one.
    EXPECT_FALSE(history.endStep({}, "cancelled"));
    EXPECT_EQ(history.undoCount(), 0u);
    EXPECT_FALSE(history.undo(doc));
    // Changes with no step open are not recorded.
    doc.setLayer(0, 6, Layer(4));
    doc.markModified();
    EXPECT_EQ(history.undoCount(), 0u);
}

TEST_F(HistoryTest, ChangesOutsideTheStepsStayAcrossUndoAndRedo)
{
    ASSERT_TRUE(Step([&] { doc.setLayer(2, 0, Layer(5, 1, 1)); }));
    // Not a step: frame 3's layer 4 is changed outside the history.
    doc.setLayer(3, 4, Layer(6, 2, 2));
    const TILE_FRAME outside = doc.layer(3, 4);
    ASSERT_TRUE(history.undo(doc));
    // Undo puts back only what the step changed; restoring a copy of the whole record would lose
    // this layer.
    EXPECT_EQ(std::memcmp(&doc.layer(3, 4), &outside, sizeof outside), 0);
    EXPECT_EQ(doc.layer(2, 0).id, 1);
    ASSERT_TRUE(history.redo(doc));
    EXPECT_EQ(doc.layer(2, 0).id, 5);
}

TEST_F(HistoryTest, ANewStepDropsTheRedoSteps)
{
    const Bytes start = Snapshot();
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(Step([&] { doc.setTrigger(0, 100 + i); }));
    history.undo(doc);
    history.undo(doc);
    // Of the three steps one is still done and two wait for redo; the new step replaces those two,
    // which makes two to undo.
    EXPECT_EQ(history.redoCount(), 2u);
    ASSERT_TRUE(Step([&] { doc.setTrigger(1, 55); }));
    EXPECT_EQ(history.redoCount(), 0u);
    EXPECT_FALSE(history.redo(doc));
    EXPECT_EQ(history.undoCount(), 2u);
    history.undo(doc);
    history.undo(doc);
    EXPECT_EQ(Snapshot(), start);
}

TEST_F(HistoryTest, TheSavedStateFollowsUndoAndRedo)
{
    EXPECT_TRUE(history.atSavedState());
    ASSERT_TRUE(Step([&] { doc.setTrigger(0, 1000); }));
    EXPECT_FALSE(history.atSavedState());
    history.undo(doc);
    EXPECT_TRUE(history.atSavedState());
    history.redo(doc);
    ASSERT_TRUE(Step([&] { doc.setTrigger(0, 2000); }));
    // The saved state moves from the start to the point after two steps, so undoing both no longer
    // reaches it.
    history.markSaved();
    EXPECT_TRUE(history.atSavedState());
    history.undo(doc);
    EXPECT_FALSE(history.atSavedState());
    history.undo(doc);
    EXPECT_FALSE(history.atSavedState());
    history.redo(doc);
    history.redo(doc);
    EXPECT_TRUE(history.atSavedState());

    // Undone past the saved state, then a new step: the saved state is gone.
    history.undo(doc);
    ASSERT_TRUE(Step([&] { doc.setTrigger(0, 3000); }));
    history.undo(doc);
    EXPECT_FALSE(history.atSavedState());
    // Two steps are done again, as when the record was saved, but the second is now 3000 instead
    // of 2000; comparing the number of steps alone would take this for the saved state.
    history.redo(doc);
    EXPECT_FALSE(history.atSavedState());

    // A recovered record is not the file's: no state is the saved one.
    history.clear(false);
    EXPECT_FALSE(history.atSavedState());
    history.clear();
    EXPECT_TRUE(history.atSavedState());
}

TEST_F(HistoryTest, BeyondTheLimitTheOldestStepsAreDropped)
{
    History small(3);
    doc.setWatcher(&small);
    std::vector<Bytes> states = {Snapshot()};
    for (int i = 0; i < 5; i++) {
        small.beginStep({});
        doc.setTrigger(2, 10 + i);
        doc.markModified();
        ASSERT_TRUE(small.endStep({}, "trigger"));
        states.push_back(Snapshot());
    }
    EXPECT_EQ(small.undoCount(), 3u);
    // Five steps with room for three: the undos go from states[5] back to states[2], where the
    // trigger is 11, and the first two steps can no longer be undone.
    for (int i = 5; i > 2; i--) {
        EXPECT_EQ(Snapshot(), states[i]);
        ASSERT_TRUE(small.undo(doc));
    }
    EXPECT_EQ(Snapshot(), states[2]);
    EXPECT_FALSE(small.undo(doc));
    // The saved state was the start, whose step is gone.
    EXPECT_FALSE(small.atSavedState());
    // The local history ends with this test, so the document must let go of it first.
    doc.setWatcher(nullptr);
}

// The memory bound: big steps (every layer of every frame) drop the oldest
// until the history fits; undo still leads back through those kept; a lower
// bound set after undoing drops the farthest redo steps and keeps redo a
// chain; the newest step stays even when it alone is too big.
TEST_F(HistoryTest, BeyondTheMemoryBoundTheOldestStepsAreDropped)
{
    for (int f = 6; f < kMaxFrames; f++) {
        doc.createFrame(f);
        for (int l = 0; l < kMaxLayers; l++)
            doc.setLayer(f, l, Layer(1 + l, f, l, 65536));
    }
    const auto everyLayerMoved = [&](History& h) {
        h.beginStep({});
        doc.changeEveryLayer([](TILE_FRAME& l) { l.x += 1; });
        doc.markModified();
        return h.endStep({}, "moved");
    };
    History probe;
    doc.setWatcher(&probe);
    ASSERT_TRUE(everyLayerMoved(probe));
    const size_t withOne = probe.bytesHeld();
    ASSERT_TRUE(everyLayerMoved(probe));
    const size_t oneStep = probe.bytesHeld() - withOne, empty = withOne - oneStep;
    ASSERT_GT(oneStep, size_t(10000));
    probe.undo(doc);
    probe.undo(doc);

    History bounded(History::kDefaultLimit, empty + 3 * oneStep + oneStep / 2);
    doc.setWatcher(&bounded);
    std::vector<Bytes> states = {Snapshot()};
    for (int i = 0; i < 6; i++) {
        ASSERT_TRUE(everyLayerMoved(bounded));
        states.push_back(Snapshot());
        EXPECT_LE(bounded.bytesHeld(), bounded.byteLimit());
    }
    EXPECT_EQ(bounded.undoCount(), 3u);
    ASSERT_TRUE(bounded.undo(doc));
    ASSERT_TRUE(bounded.undo(doc));
    ASSERT_TRUE(bounded.undo(doc));
    EXPECT_EQ(Snapshot(), states[3]);
    EXPECT_FALSE(bounded.undo(doc));

    bounded.setByteLimit(empty + oneStep + oneStep / 2);
    EXPECT_EQ(bounded.redoCount(), 1u);
    ASSERT_TRUE(bounded.redo(doc));
    EXPECT_EQ(Snapshot(), states[4]);
    EXPECT_FALSE(bounded.redo(doc));

    bounded.setByteLimit(1);
    EXPECT_EQ(bounded.undoCount(), 1u);
    ASSERT_TRUE(everyLayerMoved(bounded));
    EXPECT_EQ(bounded.undoCount(), 1u);
    ASSERT_TRUE(bounded.undo(doc));
    EXPECT_EQ(Snapshot(), states[4]);
    doc.setWatcher(nullptr);
}

TEST_F(HistoryTest, UndoAndRedoAreNotThemselvesRecorded)
{
    ASSERT_TRUE(Step([&] { doc.setTrigger(0, 9); }));
    history.beginStep({});
    history.undo(doc);  // refused while a step is open
    EXPECT_EQ(k.frames[0].triggerId, 9);
    // The refused undo changed nothing, so the step is empty and is not kept.
    EXPECT_FALSE(history.endStep({}, "nothing"));
    ASSERT_TRUE(history.undo(doc));
    // The undo moves the step over to the redo side and adds none of its own.
    EXPECT_EQ(history.undoCount(), 0u);
    EXPECT_EQ(history.redoCount(), 1u);
}

}  // namespace
}  // namespace edtest
