// Shade, palette lookup and mute commands, and the rules behind the number
// boxes' results.
#include "config/config.h"
#include "editor/properties.h"
#include "editor_fixture.h"

namespace edtest {
namespace {

using Properties = RecordTest;

TEST_F(Properties, LayerShadeKeys)
{
    struct Case {
        int8_t shade;
        uint8_t key;
        EditKeys keys;
        int8_t expected;
    } cases[] = {
        {0, kPadMinus, kNone, 1}, {127, kPadMinus, kNone, 127},  {5, kPadMinus, kCtrl, 127},
        {0, kPadPlus, kNone, -1}, {-128, kPadPlus, kNone, -128}, {5, kPadPlus, kCtrl, -128},
        {40, kPad0, kNone, 0},
    };
    Frames(1);
    for (const Case& c : cases) {
        L(0, 0).shade = c.shade;
        isModified = 0;
        ASSERT_TRUE(propertyCommand(c.key, c.keys));
        EXPECT_EQ(L(0, 0).shade, c.expected) << int(c.shade) << " key " << int(c.key);
        EXPECT_EQ(isModified, 1);
    }
}

TEST_F(Properties, GlobalShadeKeysLeaveTheAnimationAlone)
{
    struct Case {
        int shade;
        uint8_t key;
        EditKeys keys;
        int expected;
    } cases[] = {
        {127, kPadMinus, kShift, 127},  {10, kPadMinus, kShift, 11}, {10, kPadMinus, kShiftCtrl, 127},
        {-128, kPadPlus, kShift, -128}, {10, kPadPlus, kShift, 9},   {10, kPadPlus, kShiftCtrl, -128},
        {10, kPad0, kShift, 0},
    };
    Frames(1);
    for (const Case& c : cases) {
        gShade = c.shade;
        ASSERT_TRUE(propertyCommand(c.key, c.keys));
        EXPECT_EQ(gShade, c.expected);
        EXPECT_EQ(std::string(scrMessageText()), "Global shade: " + std::to_string(c.expected));
        EXPECT_EQ(L(0, 0).shade, 0);
        EXPECT_EQ(isModified, 0);
    }
}

TEST_F(Properties, EmptyLayersKeepTheirShadeAndLookup)
{
    Frames(1);
    gEdit.layer = 1;
    L(0, 1).shade = 3;
    L(0, 1).pal = 4;
    for (uint8_t key : {kPadMinus, kPadPlus, kPad0, kP})
        ASSERT_TRUE(propertyCommand(key, kNone));
    EXPECT_EQ(L(0, 1).shade, 3);
    EXPECT_EQ(L(0, 1).pal, 4);
    EXPECT_EQ(isModified, 0);
}

TEST_F(Properties, LookupAndMuteCycle)
{
    Frames(1);
    L(0, 0).pal = 13;
    ASSERT_TRUE(propertyCommand(kP, kNone));
    EXPECT_EQ(L(0, 0).pal, 14);
    ASSERT_TRUE(propertyCommand(kP, kNone));
    EXPECT_EQ(L(0, 0).pal, 0);
    L(0, 0).pal = 200;  // out of the tables' range from a file
    ASSERT_TRUE(propertyCommand(kP, kNone));
    EXPECT_EQ(L(0, 0).pal, 0);

    const uint8_t mutes[][2] = {{0, 1}, {1, 2}, {2, 0}, {5, 1}, {255, 1}};
    for (const auto& m : mutes) {
        k.frames[0].sound.mute = m[0];
        ASSERT_TRUE(propertyCommand(kM, kNone));
        EXPECT_EQ(k.frames[0].sound.mute, m[1]);
    }
}

TEST_F(Properties, NumberBoxResults)
{
    EXPECT_EQ(clampShade(200), 127);
    EXPECT_EQ(clampShade(-300), -128);
    EXPECT_EQ(clampShade(-7), -7);
    EXPECT_EQ(soundRange(300), 15);  // 300 as a byte is 44
    EXPECT_EQ(soundRange(9), 9);
    EXPECT_EQ(soundRange(256 + 3), 3);
    EXPECT_EQ(soundRange(-1), 15);
}

TEST_F(Properties, OtherKeysAreNotProperties)
{
    for (int key : {int(k1), int(kX), int(kComma), int(kUp), 0})
        EXPECT_FALSE(propertyCommand(static_cast<uint8_t>(key), kNone));
}

}  // namespace
}  // namespace edtest
