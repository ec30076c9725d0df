/*
 * Feeds raw scan-code bytes to the keyboard handler and checks the two places where a press shows
 * up: the keystatus table and the stream of pressed codes. The fixture's tests put codes in
 * through feed() or keyPokeStream(), then look at keystatus and take codes out with keyGet() or
 * drain(). That state is global, so the fixture resets it around each test. The KeyName tests need
 * no handler and check the mapping between codes and names in both directions.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "services/key.h"

namespace {

class KeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keyReset();
        keyInstall();
    }
    void TearDown() override
    {
        keyRemove();
        keyReset();
    }
    static void feed(std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t byte : bytes)
            newKeyHandler(byte);
    }
    static std::string drain()
    {
        std::string codes;
        // keyGet returns 0 for an empty stream, so a queued code of 0 would end the loop as well.
        while (uint8_t code = keyGet())
            codes += static_cast<char>(code);
        return codes;
    }
};

TEST_F(KeyTest, PlainPressAndReleaseTrackStatusAndStream)
{
    feed({0x1E});
    EXPECT_EQ(keystatus[0x1E], 1);
    // A release is the press code with bit 7 set: 0x1E | 0x80 = 0x9E. It clears the status but
    // queues nothing.
    feed({0x9E});
    EXPECT_EQ(keystatus[0x1E], 0);
    EXPECT_EQ(drain(), "\x1E");
}

TEST_F(KeyTest, ExtendedPrefixSetsBitSeven)
{
    feed({0xE0, 0x48});
    EXPECT_EQ(keystatus[0xC8], 1);
    EXPECT_EQ(keystatus[0x48], 0);
    // After E0 the release byte 0xC8 belongs to key 0x48, whose slot is 0x48 | 0x80 = 0xC8, the
    // same one the press set.
    feed({0xE0, 0xC8});
    EXPECT_EQ(keystatus[0xC8], 0);
    EXPECT_EQ(drain(), "\xC8");
}

TEST_F(KeyTest, InsertedShiftCodesAreFiltered)
{
    // The fake Shift the keyboard sends around cursor keys: E0 2A ... E0 AA.
    feed({0xE0, 0x2A, 0xE0, 0x52, 0xE0, 0xD2, 0xE0, 0xAA});
    EXPECT_EQ(keystatus[0xAA], 0);
    EXPECT_EQ(keystatus[0x2A], 0);
    EXPECT_EQ(drain(), "\xD2");
}

TEST_F(KeyTest, PauseEntersOnceAndStaysDown)
{
    // The key is recorded as 0x45 | 0x80 = 0xC5. The second half of the sequence holds release
    // bytes, yet the status must stay 1.
    feed({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    EXPECT_EQ(keystatus[0xC5], 1);
    EXPECT_EQ(keystatus[0x1D], 0);
    EXPECT_EQ(keystatus[0x45], 0);
    EXPECT_EQ(drain(), "\xC5");
}

TEST_F(KeyTest, BreakReleaseIsIgnored)
{
    feed({0xE0, 0x46, 0xE0, 0xC6});
    EXPECT_EQ(keystatus[0xC6], 1);
}

TEST_F(KeyTest, CallbackTranslatesBeforeRecording)
{
    keyCallback = [](uint8_t code, int) -> uint8_t { return code == 0x1E ? 0x30 : code; };
    feed({0x1E});
    EXPECT_EQ(keystatus[0x30], 1);
    EXPECT_EQ(keystatus[0x1E], 0);
    // The release has to be translated too, or slot 0x30 would stay down.
    feed({0x9E});
    EXPECT_EQ(keystatus[0x30], 0);
    EXPECT_EQ(drain(), "\x30");
}

TEST_F(KeyTest, RingHoldsTwoHundredFiftyFivePresses)
{
    // i % 100 + 1 stays within 1 to 100, so no code is 0 (empty) and none has the release bit.
    for (int i = 0; i < 255; i++)
        keyPokeStream(static_cast<uint8_t>(i % 100 + 1));
    EXPECT_EQ(keyGet(), 1);
    keyFlushStream();
    EXPECT_EQ(keyGet(), 0);

    // Codes repeat without a release in between and still count; the 256th press brings the head
    // back to the tail, which reads as empty.
    for (int i = 0; i < 256; i++)
        feed({static_cast<uint8_t>(i % 100 + 1)});
    EXPECT_EQ(keyGet(), 0);  // the head caught up with the tail: all lost
}

TEST_F(KeyTest, PokeLeavesStatusAlone)
{
    keyPokeStream(0x1C);
    EXPECT_EQ(keystatus[0x1C], 0);
    EXPECT_FALSE(keyStreamEmpty());
    EXPECT_EQ(keyGet(), 0x1C);
    EXPECT_TRUE(keyStreamEmpty());
}

TEST_F(KeyTest, CompareAndReadLookBackFromTheHead)
{
    feed({0x1E, 0x30, 0x2E});
    EXPECT_EQ(keyGet(), 0x1E);  // taken presses still count
    const uint8_t bc[] = {0x30, 0x2E};
    const uint8_t ab[] = {0x1E, 0x30};
    EXPECT_TRUE(keyCompareStream(bc, 2));
    EXPECT_FALSE(keyCompareStream(ab, 2));
    // The third argument skips the newest press, so the comparison ends at 0x30 instead of 0x2E.
    EXPECT_TRUE(keyCompareStream(ab, 2, 1));
    uint8_t read[3];
    keyReadStream(read, 3);
    EXPECT_EQ(read[0], 0x1E);
    EXPECT_EQ(read[1], 0x30);
    EXPECT_EQ(read[2], 0x2E);
}

TEST_F(KeyTest, CompareWrapsAroundTheRing)
{
    // 254 + 3 = 257 pokes go once round the 256 slots, so the sequence lies in slots 254, 255 and
    // 0.
    for (int i = 0; i < 254; i++)
        keyPokeStream(1);
    keyPokeStream(0x10);
    keyPokeStream(0x11);
    keyPokeStream(0x12);  // head is now 1
    const uint8_t seq[] = {0x10, 0x11, 0x12};
    EXPECT_TRUE(keyCompareStream(seq, 3));
}

TEST(KeyName, NamesCharactersAndNumbers)
{
    struct Case {
        uint8_t code;
        const char* name;
    } cases[] = {
        {0x39, "SpaceBar"}, {0x1E, "A"},        {0x55, "0x55"}, {0x00, "0x0"}, {0x5A, "0x5a"},
        {0xC8, "Up"},       {0x9C, "PadEnter"}, {0x0C, "-"},    {0x02, "1"},   {0x47, "Pad7"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(keyName(c.code), c.name) << int(c.code);
}

TEST(KeyName, NamesMapBackToCodes)
{
    // An int counter is needed, since a uint8_t could never reach 256. All 256 names must differ
    // for this to pass.
    for (int code = 0; code < 256; code++) {
        std::string name = keyName(static_cast<uint8_t>(code));
        int back = keyCodeByName(name.c_str());
        // Keypad keys share their character with the main row only through
        // the character form; named keys and numbered codes come back exactly.
        EXPECT_EQ(back, code) << name;
    }
    // Lookup ignores case, and a shifted character finds its key: "!" is on the key of "1".
    EXPECT_EQ(keyCodeByName("a"), 0x1E);
    EXPECT_EQ(keyCodeByName("lctrl"), 0x1D);
    EXPECT_EQ(keyCodeByName("!"), 0x02);
    EXPECT_EQ(keyCodeByName("NoSuchKey"), -1);
    EXPECT_EQ(keyCodeByName(""), -1);
}

}  // namespace
