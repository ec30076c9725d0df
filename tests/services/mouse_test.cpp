/*
 * Checks how raw mouse counts (mickeys) become a pointer position. mouseAccelerate bends the
 * counts by speed, mouseStep turns them into whole pixels plus a 16-bit fraction, and Mouse::Apply
 * does both and clamps the position to the range. Mouse keeps its state in static members, so the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "services/mouse.h"

namespace {

TEST(MouseAccelerate, FollowsTheCurve)
{
    // The values fit ticks * (mickeys / ticks) ^ 1.12, cut toward zero: 10 over 2 ticks is 2 * 5 ^
    // 1.12 = 12.1, giving 12. Below one mickey per tick the result shrinks: 3 over 4 gives 2.
    struct Case {
        int32_t mickeys, ticks, expected;
    } cases[] = {
        {10, 1, 13}, {10, 2, 12}, {-10, 1, -13}, {3, 4, 2},    {1, 1, 1},
        {4, 4, 4},   {0, 3, 0},   {10, 0, 10},   {-7, -1, -7},  // no acceleration without ticks
    };
    for (const Case& c : cases)
        EXPECT_EQ(mouseAccelerate(c.mickeys, c.ticks, 1.12), c.expected) << c.mickeys << " over " << c.ticks;
}

TEST(MouseStep, CarriesTheFraction)
{
    // Step and carry are the high part and low 16 bits of mickeys * speed * range + fraction: 13 *
    // 80 * 640 = 665600 = 10 * 65536 + 10240. Negative products round down, so -13 gives -11 and a
    // positive carry. The last case needs a 64-bit product.
    struct Case {
        int32_t mickeys, speed, range, fraction, step, carried;
    } cases[] = {
        {13, 80, 640, 0, 10, 10240},
        {13, 160, 400, 0, 12, 45568},
        {-13, 80, 640, 0, -11, 65536 - 10240},
        {0, 80, 640, 65535, 0, 65535},
        {1, 80, 640, 65535, 1, (80 * 640 + 65535) & 0xFFFF},
        {32767, 160, 4000, 0, static_cast<int32_t>((32767LL * 160 * 4000) >> 16),
         static_cast<int32_t>((32767LL * 160 * 4000) & 0xFFFF)},
    };
    for (const Case& c : cases) {
        int32_t fraction = c.fraction;
        EXPECT_EQ(mouseStep(c.mickeys, c.speed, c.range, &fraction), c.step) << c.mickeys;
        EXPECT_EQ(fraction, c.carried) << c.mickeys;
    }
}

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override { Mouse::Reset(); }
    void TearDown() override { Mouse::Reset(); }
};

TEST_F(MouseTest, SetRangeRescalesThePosition)
{
    EXPECT_EQ(Mouse::X, 160);
    EXPECT_EQ(Mouse::Y, 100);
    Mouse::SetRange(640, 400);
    EXPECT_EQ(Mouse::X, 320);
    EXPECT_EQ(Mouse::Y, 200);
    EXPECT_EQ(Mouse::rangeX, 640);
    EXPECT_EQ(Mouse::rangeY, 400);

    Mouse::dfX = 0x8000;  // half a pixel survives a rescale as a fraction
    // 320.5 of 640 becomes 160.25 of 320, and a quarter pixel is 0x4000.
    Mouse::SetRange(320, 200);
    EXPECT_EQ(Mouse::X, 160);
    EXPECT_EQ(Mouse::dfX, 0x4000);
}

TEST_F(MouseTest, ReadWithoutMotionKeepsThePosition)
{
    Mouse::SetRange(640, 400);
    Mouse::Read(1);
    EXPECT_EQ(Mouse::X, 320);
    EXPECT_EQ(Mouse::Y, 200);
    EXPECT_EQ(Mouse::dX, 0);
    EXPECT_EQ(Mouse::dX2, 0);
    EXPECT_EQ(Mouse::buttons, 0);
}

TEST_F(MouseTest, ApplyMovesByWholePixelsAndCarries)
{
    Mouse::SetRange(640, 400);
    // 10 mickeys in one tick accelerate to 13; speed 80 across and 160 down then give steps of 10
    // and 12.
    Mouse::Apply(10, 10, 1);
    EXPECT_EQ(Mouse::X, 330);
    EXPECT_EQ(Mouse::dfX, 10240);
    EXPECT_EQ(Mouse::Y, 212);
    EXPECT_EQ(Mouse::dfY, 45568);
    EXPECT_EQ(Mouse::dX, 10);
    EXPECT_EQ(Mouse::dY, 12);
}

TEST_F(MouseTest, EdgesClampThePositionButNotTheStep)
{
    Mouse::SetRange(640, 400);
    for (int i = 0; i < 40; i++)
        Mouse::Apply(20, -20, 1);
    EXPECT_EQ(Mouse::X, 639);
    EXPECT_EQ(Mouse::Y, 0);
    Mouse::Apply(10, -10, 1);
    EXPECT_EQ(Mouse::X, 639);
    // dX is the distance really moved, 0 at the edge, while dX2 keeps the step from before
    // clamping.
    EXPECT_EQ(Mouse::dX, 0);
    EXPECT_GT(Mouse::dX2, 0);
    EXPECT_EQ(Mouse::dY, 0);
    EXPECT_LT(Mouse::dY2, 0);
}

TEST_F(MouseTest, ZeroTicksSkipTheAcceleration)
{
    Mouse::SetRange(640, 400);
    Mouse::Apply(10, 0, 0);
    // 512000 >> 16 = 7, against 10 with acceleration.
    EXPECT_EQ(Mouse::dX2, (10 * 80 * 640) >> 16);
}

}  // namespace
