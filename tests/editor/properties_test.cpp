// Shade, palette lookup and mute commands, and the rules behind the number
// boxes' results.
#include "config/config.h"
#include "editor/editor_context.h"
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
        {0, kKeyPadMinus, kNone, 1}, {127, kKeyPadMinus, kNone, 127},  {5, kKeyPadMinus, kCtrl, 127},
        {0, kKeyPadPlus, kNone, -1}, {-128, kKeyPadPlus, kNone, -128}, {5, kKeyPadPlus, kCtrl, -128},
        {40, kKeyPad0, kNone, 0},
    };
    Frames(1);
    for (const Case& c : cases) {
        L(0, 0).shade = c.shade;
        editor.document.clearModified();
        Do(c.key, c.keys);
        EXPECT_EQ(L(0, 0).shade, c.expected) << int(c.shade) << " key " << int(c.key);
        EXPECT_TRUE(Modified());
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
        {127, kKeyPadMinus, kShift, 127},  {10, kKeyPadMinus, kShift, 11}, {10, kKeyPadMinus, kShiftCtrl, 127},
        {-128, kKeyPadPlus, kShift, -128}, {10, kKeyPadPlus, kShift, 9},   {10, kKeyPadPlus, kShiftCtrl, -128},
        {10, kKeyPad0, kShift, 0},
    };
    Frames(1);
    for (const Case& c : cases) {
        // With Shift the same keys work on gShade, an int kept to the layer shade's range: 127
        // stays 127 where a plain int would reach 128.
        gShade = c.shade;
        Do(c.key, c.keys);
        EXPECT_EQ(gShade, c.expected);
        EXPECT_EQ(std::string(scrMessageText()), "Global shade: " + std::to_string(c.expected));
        EXPECT_EQ(L(0, 0).shade, 0);
        EXPECT_FALSE(Modified());
    }
}

TEST_F(Properties, EmptyLayersKeepTheirShadeAndLookup)
{
    Frames(1);
    // The keys act on the selected layer. Minus and plus would cancel out, but pad 0 would leave
    // shade 0 and P lookup 5, so acting on the empty layer would show below.
    At(Position().frame, 1);
    L(0, 1).shade = 3;
    L(0, 1).pal = 4;
    for (uint8_t key : {kKeyPadMinus, kKeyPadPlus, kKeyPad0, kKeyP})
        Do(key);
    EXPECT_EQ(L(0, 1).shade, 3);
    EXPECT_EQ(L(0, 1).pal, 4);
    EXPECT_FALSE(Modified());
}

TEST_F(Properties, LookupAndMuteCycle)
{
    Frames(1);
    L(0, 0).pal = 13;
    Do(kKeyP);
    EXPECT_EQ(L(0, 0).pal, 14);
    Do(kKeyP);
    EXPECT_EQ(L(0, 0).pal, 0);
    L(0, 0).pal = 200;  // out of the tables' range from a file
    Do(kKeyP);
    EXPECT_EQ(L(0, 0).pal, 0);

    // Pairs of the value before and after M. Values outside 0 to 2 step to 1, as 0 does.
    const uint8_t mutes[][2] = {{0, 1}, {1, 2}, {2, 0}, {5, 1}, {255, 1}};
    for (const auto& m : mutes) {
        k.frames[0].sound.mute = m[0];
        Do(kKeyM);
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
    // The value is cut to a byte before it is limited to 15: 259 becomes 3, while -1 becomes 255
    // and so 15.
    EXPECT_EQ(soundRange(256 + 3), 3);
    EXPECT_EQ(soundRange(-1), 15);
}

}  // namespace
}  // namespace edtest
