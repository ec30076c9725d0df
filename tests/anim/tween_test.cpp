// Tweening: the in-betweens of two key frames, property by property, with
// each easing, the angle's wrap and layers used in one key only.
#include "anim/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kaf = std::make_unique<KAF>();
        std::memset(static_cast<void*>(kaf.get()), 0, sizeof(KAF));
        kaf->ResetHeader(160, 100);
        kaf->nFrames = 5;
    }

    TILE_FRAME& layer(int frame, int j) { return kaf->frames[frame].layers[j]; }

    // Layer j in use with the given tile in frame.
    TILE_FRAME& used(int frame, int j, int tile = 7)
    {
        TILE_FRAME& l = layer(frame, j);
        l.id = tile;
        l.zoom = 65536;
        return l;
    }

    TweenResult tween(int first, int last, TweenOptions options = {})
    {
        TweenResult result;
        EXPECT_EQ(tweenFrames(*kaf, first, last, options, &result), TweenRefusal::None);
        return result;
    }

    // One field of layer j in each in-between.
    template <class Field>
    static std::vector<int> values(const TweenResult& result, int j, Field field)
    {
        std::vector<int> out;
        for (const FRAMEINFO& f : result.frames)
            out.push_back(int(field(f.layers[j])));
        return out;
    }

    std::unique_ptr<KAF> kaf;
};

TEST_F(TweenTest, EveryPropertyMovesFromKeyToKey)
{
    TILE_FRAME& a = used(0, 0, 12);
    TILE_FRAME& b = used(4, 0, 30);
    a.x = 0, b.x = 40;
    a.y = 10, b.y = -10;
    a.angle = 2000, b.angle = 48;
    a.zoom = 65536, b.zoom = 262144;
    a.shade = -8, b.shade = 8;
    a.pal = 3, b.pal = 9;
    a.flags = kLayerTranslucent | kLayerFlipX, b.flags = kLayerCorner;
    TweenResult r = tween(0, 4);
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_EQ(values(r, 0, [](auto& l) { return l.x; }), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(values(r, 0, [](auto& l) { return l.y; }), (std::vector<int>{5, 0, -5}));
    EXPECT_EQ(values(r, 0, [](auto& l) { return l.angle; }), (std::vector<int>{2024, 0, 24}));
    EXPECT_EQ(values(r, 0, [](auto& l) { return l.zoom; }), (std::vector<int>{92682, 131072, 185364}));
    EXPECT_EQ(values(r, 0, [](auto& l) { return l.shade; }), (std::vector<int>{-4, 0, 4}));
    // Tile, palette lookup and flags are the first key's.
    for (const FRAMEINFO& f : r.frames) {
        EXPECT_EQ(f.layers[0].id, 12);
        EXPECT_EQ(f.layers[0].pal, 3);
        EXPECT_EQ(f.layers[0].flags, kLayerTranslucent | kLayerFlipX);
    }
    EXPECT_EQ(r.framesChanged, 3);
    EXPECT_EQ(r.layersChanged, 1);
}

TEST_F(TweenTest, EasedCurvesRoundEachFrameFromItsExactPlace)
{
    // Eight steps from x 0 to 64: t^2, 1-(1-t)^2 and 3t^2-2t^3 times 64.
    kaf->nFrames = 9;
    used(0, 0).x = 0;
    used(8, 0).x = 64;
    struct Case {
        TweenEase ease;
        std::vector<int> x;
    };
    const Case cases[] = {
        {TweenEase::Linear, {8, 16, 24, 32, 40, 48, 56}},
        {TweenEase::In, {1, 4, 9, 16, 25, 36, 49}},
        {TweenEase::Out, {15, 28, 39, 48, 55, 60, 63}},
        {TweenEase::InOut, {3, 10, 20, 32, 44, 54, 61}},  // 2.75, 10, 20.25, 32, 43.75, 54, 61.25
    };
    for (const Case& c : cases) {
        TweenOptions options;
        options.ease = c.ease;
        EXPECT_EQ(values(tween(0, 8, options), 0, [](auto& l) { return l.x; }), c.x) << int(c.ease);
    }
    // Rounding is half away from zero, the same either way.
    used(0, 1).x = 0;
    used(8, 1).x = -4;  // -0.5, -1, -1.5, ...
    EXPECT_EQ(values(tween(0, 8), 1, [](auto& l) { return l.x; }), (std::vector<int>{-1, -1, -2, -2, -3, -3, -4}));
}

TEST_F(TweenTest, TheAngleTakesTheShortWayAndTheExtraTurns)
{
    struct Case {
        int from, to, turns;
        std::vector<int> angles;
    };
    const Case cases[] = {
        {48, 2000, 0, {24, 0, 2024}},       // backwards over 0
        {0, 1024, 0, {256, 512, 768}},      // a half turn goes forward
        {0, 0, 1, {512, 1024, 1536}},       // one whole extra turn
        {2000, 48, -1, {1512, 1024, 536}},  // 96 forward less a turn: 1952 backwards
        {100, 100, 3, {1636, 1124, 612}},   // three turns, 1536 a step
        {0, 512, -3, {640, 1280, 1920}},    // 512 - 6144 = -5632, -1408 a step
    };
    for (const Case& c : cases) {
        used(0, 0).angle = uint16_t(c.from);
        used(4, 0).angle = uint16_t(c.to);
        TweenOptions options;
        options.turns = c.turns;
        EXPECT_EQ(values(tween(0, 4, options), 0, [](auto& l) { return l.angle; }), c.angles)
            << c.from << " to " << c.to << " turns " << c.turns;
    }
}

TEST_F(TweenTest, LayersUsedInOneKeyAndTimingOfTheInBetweens)
{
    TILE_FRAME& onlyFirst = used(0, 1, 5);
    onlyFirst.x = 17;
    used(4, 2, 6).x = 3;   // only in the last key
    used(2, 3, 9).x = 99;  // only in an in-between: not in the keys, so cleared
    layer(0, 4).x = 50;    // empty in both keys, with leftover values
    layer(4, 4).x = 70;
    for (int i = 1; i <= 3; i++) {
        kaf->frames[i].triggerId = 10 + i;
        kaf->frames[i].sound.id = 20 + i;
    }
    TweenResult r = tween(0, 4);
    const TILE_FRAME empty{};
    for (int i = 0; i < 3; i++) {
        const FRAMEINFO& f = r.frames[i];
        EXPECT_EQ(std::memcmp(&f.layers[1], &onlyFirst, sizeof(TILE_FRAME)), 0);
        for (int j : {0, 2, 3, 4, 5, 6, 7})
            EXPECT_EQ(std::memcmp(&f.layers[j], &empty, sizeof(TILE_FRAME)), 0) << "layer " << j;
        EXPECT_EQ(f.triggerId, 11 + i);
        EXPECT_EQ(f.sound.id, 21 + i);
    }
    EXPECT_EQ(r.framesChanged, 3);
    EXPECT_EQ(r.layersChanged, 2);  // layer 2 copied in, layer 4 cleared

    // Tweening again changes nothing.
    for (int i = 0; i < 3; i++)
        kaf->frames[1 + i] = r.frames[i];
    TweenResult again = tween(0, 4);
    EXPECT_EQ(again.framesChanged, 0);
    EXPECT_EQ(again.layersChanged, 0);
}

TEST_F(TweenTest, ZoomsStayExactAndEvenOverLongRanges)
{
    // 1024 frames from a quarter to four times: each step the same factor,
    // the keys' values never passed, each within half a unit of the exact
    // curve.
    kaf->nFrames = kMaxFrames;
    used(0, 0).zoom = 16384;
    used(kMaxFrames - 1, 0).zoom = 262144;
    used(0, 1).zoom = 0;  // no size to multiply: moves linearly
    used(kMaxFrames - 1, 1).zoom = 1023 * 4;
    TweenResult r = tween(0, kMaxFrames - 1);
    ASSERT_EQ(r.frames.size(), size_t(kMaxFrames - 2));
    int previous = 16384;
    for (size_t i = 0; i < r.frames.size(); i++) {
        int zoom = r.frames[i].layers[0].zoom;
        EXPECT_GE(zoom, previous);
        EXPECT_LE(zoom, 262144);
        double exact = 16384.0 * std::pow(16.0, double(i + 1) / 1023.0);
        EXPECT_NEAR(zoom, exact, 0.5 + 1e-6) << i + 1;
        EXPECT_EQ(r.frames[i].layers[1].zoom, 4 * int(i + 1));
        previous = zoom;
    }
}

TEST_F(TweenTest, RangesThatCannotBeTweenedAreRefused)
{
    TweenResult r;
    r.frames.resize(2);
    EXPECT_EQ(tweenFrames(*kaf, 0, 1, {}, &r), TweenRefusal::TooFewFrames);
    EXPECT_TRUE(r.frames.empty());
    EXPECT_EQ(tweenCheck(*kaf, 3, 1, {}), TweenRefusal::TooFewFrames);
    EXPECT_EQ(tweenCheck(*kaf, 0, 5, {}), TweenRefusal::OutsideAnimation);
    EXPECT_EQ(tweenCheck(*kaf, -1, 3, {}), TweenRefusal::OutsideAnimation);
    TweenOptions turns;
    turns.turns = 4;
    EXPECT_EQ(tweenCheck(*kaf, 0, 4, turns), TweenRefusal::TurnsOutOfRange);
    turns.turns = -3;
    EXPECT_EQ(tweenCheck(*kaf, 0, 4, turns), TweenRefusal::None);
}

}  // namespace
