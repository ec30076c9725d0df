// The onion skin on snapshots: N shows the frame before as a ghost behind the
// current frame, again N also the frame after, in another tint, again N
// nothing; the ghosts go through the translucency table at level 1; the
// status line marks the onion skin; the preview shows no ghosts.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class OnionRun : public EditorRun {
protected:
    // Three frames, a square in each below the origin cross: on the left, in
    // the middle, on the right (screen columns 96..223, 256..383, 416..543,
    // rows 236..363).
    void SetUp() override
    {
        EditorRun::SetUp();
        auto k = NewKaf(3);
        for (int f = 0; f < 3; f++)
            k->frames[f].layers[0] = Layer(kSquareTile, 80 * (f - 1), 50);
        WriteKaf(folder / "ANIM.KAF", *k);
    }

    // The one colour that covers the square's place from column x0 on, or
    // -1 when it holds more than one.
    static int Fill(const IndexedPng& png, int x0)
    {
        const uint8_t c = png.at(x0 + 10, 250);
        return CountColour(png, x0 + 1, 237, x0 + 127, 363, c) == 126 * 126 ? c : -1;
    }

    static constexpr int kLeft = 96, kMiddle = 256, kRight = 416;
    static constexpr uint8_t kOnionMark = 10;  // light green
};

TEST_F(OnionRun, GhostsOfTheFramesBeforeAndAfterInTwoTints)
{
    // The fixture's translucency table gives level 1 the tile's colour and
    // level 2 the colour behind (black here), so the ghosts show their tint.
    RunResult run = Start("key 2\nkey N\nwait 2\nsnap before.png\nkey N\nwait 2\nsnap both.png\n"
                          "key N\nwait 2\nsnap off.png\nkey N\nkey Enter\nwait 1\nsnap preview.png\nkey Esc\n"
                          "wait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng before = Snap("before.png"), both = Snap("both.png"), off = Snap("off.png");

    const int tintBefore = Fill(before, kLeft);
    EXPECT_NE(tintBefore, -1);
    EXPECT_NE(tintBefore, 0);
    EXPECT_NE(tintBefore, kSquareColour);
    EXPECT_EQ(Fill(before, kMiddle), kSquareColour);
    EXPECT_EQ(Fill(before, kRight), 0);

    EXPECT_EQ(Fill(both, kLeft), tintBefore);
    EXPECT_EQ(Fill(both, kMiddle), kSquareColour);
    const int tintAfter = Fill(both, kRight);
    EXPECT_NE(tintAfter, -1);
    EXPECT_NE(tintAfter, 0);
    EXPECT_NE(tintAfter, tintBefore);

    EXPECT_EQ(Fill(off, kLeft), 0);
    EXPECT_EQ(Fill(off, kRight), 0);

    // The mark on the second status line, and none without the onion skin.
    EXPECT_GT(CountColour(before, 392, 22, 560, 31, kOnionMark), 20);
    EXPECT_GT(CountColour(both, 392, 22, 560, 31, kOnionMark), CountColour(before, 392, 22, 560, 31, kOnionMark));
    EXPECT_EQ(CountColour(off, 0, 0, 640, 50, kOnionMark), 0);

    // The preview plays the frames alone.
    IndexedPng preview = Snap("preview.png");
    EXPECT_EQ(CountColour(preview, 0, 0, 640, 400, uint8_t(tintBefore)), 0);
    EXPECT_GT(CountColour(preview, 0, 0, 640, 400, kSquareColour), 126 * 126);
}

TEST_F(OnionRun, GhostsGoThroughTheTranslucencyTable)
{
    // A translucency table that makes every pair one colour: a ghost is that
    // colour wherever it lies, over the background or not.
    std::vector<uint8_t> table(256 * 256, 77);
    std::ofstream(folder / "TRANS.TLU", std::ios::binary)
        .write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
    RunResult run =
        Start("key 2\nkey 2\nkey N\nwait 2\nsnap last.png\nkey End\nwait 2\nsnap place.png\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng last = Snap("last.png");
    EXPECT_EQ(Fill(last, kMiddle), 77);
    EXPECT_EQ(Fill(last, kRight), kSquareColour);
    EXPECT_EQ(Fill(last, kLeft), 0);
    // On the place of the next frame, the last frame is the ghost.
    IndexedPng place = Snap("place.png");
    EXPECT_EQ(Fill(place, kRight), 77);
    EXPECT_EQ(Fill(place, kMiddle), 0);
}

TEST_F(OnionRun, NoGhostOfAFullViewLayerNorOverTheStatusLines)
{
    // The frame before: a square twelve times its size over the whole view,
    // and a square at the top left reaching into the status lines.
    auto k = NewKaf(2);
    k->frames[0].layers[0] = Layer(kSquareTile, 0, 0, 12 * 65536);
    k->frames[0].layers[1] = Layer(kSquareTile, -100, -60);
    k->frames[1].layers[0] = Layer(kSquareTile, 0, 50);
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run = Start("key 2\nkey N\nwait 2\nsnap ghost.png\nkey N\nkey N\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng ghost = Snap("ghost.png");
    // The small square's ghost (screen columns 56 to 183, rows 16 to 143)
    // below the status rows; nothing of it above row 52.
    const uint8_t tint = ghost.at(120, 100);
    EXPECT_NE(tint, 0);
    EXPECT_NE(tint, kSquareColour);
    EXPECT_EQ(CountColour(ghost, 56, 0, 184, 52, tint), 0);
    // No tint far from both squares.
    EXPECT_EQ(CountColour(ghost, 450, 100, 630, 300, tint), 0);
    EXPECT_EQ(ghost.at(500, 200), 0);
}

}  // namespace
}  // namespace e2e
