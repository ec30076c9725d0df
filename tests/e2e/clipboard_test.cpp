// Copy and paste through the whole program, checked by the saved file: a
// frame (trigger, sound and every layer) and a single layer, pasted over
// frames that exist and onto the place of the next frame, which they create;
// the clipboard kept when another animation is loaded; pastes undone.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class ClipboardRun : public EditorRun {
protected:
    // Three frames, each with its own trigger, sound and two layers.
    void SetUp() override
    {
        EditorRun::SetUp();
        auto k = NewKaf(3);
        for (int f = 0; f < 3; f++) {
            k->frames[f].triggerId = 10 + f;
            k->frames[f].sound = {20 + f, uint8_t(f), 1, uint8_t(f), 0};
            k->frames[f].layers[0] = Layer(kSquareTile, f, -f, 65536 - 4096 * f);
            k->frames[f].layers[1] = Layer(kBarTile, 30 + f, 5, 32768);
            k->frames[f].layers[1].flags = kLayerTranslucent | kLayerFlipX;
            k->frames[f].layers[1].shade = int8_t(f * 3);
        }
        WriteKaf(folder / "ANIM.KAF", *k);
        original = *k;
    }

    KAF Saved()
    {
        KAF saved;
        EXPECT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
        return saved;
    }

    static bool SameFrame(const FRAMEINFO& a, const FRAMEINFO& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    static bool SameLayer(const TILE_FRAME& a, const TILE_FRAME& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    KAF original;
};

TEST_F(ClipboardRun, AFrameIsPastedOverAnotherAndOntoTheNextPlace)
{
    // Frame 3 copied, pasted over frame 1 and at the end.
    RunResult run = Start("key 2\nkey 2\nkey LCtrl+C\nkey Home\nkey LCtrl+B\nkey End\nkey LCtrl+B\n"
                          "key F2\nwait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved = Saved();
    ASSERT_EQ(saved.nFrames, 4);
    EXPECT_TRUE(SameFrame(saved.frames[0], original.frames[2]));
    EXPECT_TRUE(SameFrame(saved.frames[1], original.frames[1]));
    EXPECT_TRUE(SameFrame(saved.frames[2], original.frames[2]));
    EXPECT_TRUE(SameFrame(saved.frames[3], original.frames[2]));
}

TEST_F(ClipboardRun, ALayerIsPastedOverTheCurrentLayerOnly)
{
    // Layer 2 of frame 1 copied, pasted as layer 1 of frame 2 and as layer 2
    // of a new fourth frame.
    RunResult run = Start("key PgUp\nkey LShift+LCtrl+C\nkey 2\nkey PgDn\nkey LShift+LCtrl+B\n"
                          "key End\nkey PgUp\nkey LShift+LCtrl+B\nkey F2\nwait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved = Saved();
    ASSERT_EQ(saved.nFrames, 4);
    EXPECT_TRUE(SameFrame(saved.frames[0], original.frames[0]));
    EXPECT_TRUE(SameLayer(saved.frames[1].layers[0], original.frames[0].layers[1]));
    EXPECT_TRUE(SameLayer(saved.frames[1].layers[1], original.frames[1].layers[1]));
    EXPECT_EQ(saved.frames[1].triggerId, original.frames[1].triggerId);
    EXPECT_TRUE(SameLayer(saved.frames[3].layers[1], original.frames[0].layers[1]));
    EXPECT_EQ(saved.frames[3].layers[0].id, 0);
    EXPECT_EQ(saved.frames[3].triggerId, 0);
}

TEST_F(ClipboardRun, NothingToCopyOrPasteChangesNothing)
{
    // Pastes before any copy; copies on an empty layer and on the place of
    // the next frame, so the clipboard stays empty. Esc then quits at once:
    // there is nothing unsaved (the question would wait for an answer).
    RunResult run = Start("key LCtrl+B\nkey LShift+LCtrl+B\nkey PgUp\nkey PgUp\nkey LShift+LCtrl+C\n"
                          "key LShift+LCtrl+B\nkey End\nkey LCtrl+C\nkey LCtrl+B\nkey Esc\n",
                          {"ANIM"});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(ClipboardRun, TheClipboardStaysWhenAnotherAnimationIsLoaded)
{
    auto other = NewKaf(1);
    other->frames[0].layers[0] = Layer(kOffsetTile, 1, 2);
    WriteKaf(folder / "OTHER.KAF", *other);
    std::string erase;
    for (int i = 0; i < 8; i++)
        erase += "key Backspace\n";
    RunResult run = Start("key 2\nkey LCtrl+C\nkey F3\n" + erase + "type \"OTHER\"\nkey Enter\nwait 2\n" +
                              "key End\nkey LCtrl+B\nkey F2\nwait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "OTHER.KAF", &saved));
    ASSERT_EQ(saved.nFrames, 2);
    EXPECT_TRUE(SameFrame(saved.frames[0], other->frames[0]));
    EXPECT_TRUE(SameFrame(saved.frames[1], original.frames[1]));
}

TEST_F(ClipboardRun, PastesAreUndoneAndRedoneLikeAnyChange)
{
    // A frame pasted onto the place of the next frame and a layer over
    // another, both undone; redone once, the frame is back and the layer
    // stays as it was.
    RunResult run = Start("key LCtrl+C\nkey End\nkey LCtrl+B\nkey 1\nkey LShift+LCtrl+C\nkey 1\nkey LShift+LCtrl+B\n"
                          "key LCtrl+Z\nkey LCtrl+Z\nkey LShift+LCtrl+Z\nkey LCtrl+F2\n"
                          "key Enter\nwait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved = Saved();
    ASSERT_EQ(saved.nFrames, 4);
    EXPECT_TRUE(SameFrame(saved.frames[3], original.frames[0]));
    for (int f = 0; f < 3; f++)
        EXPECT_TRUE(SameFrame(saved.frames[f], original.frames[f])) << f;
}

}  // namespace
}  // namespace e2e
