/*
 * Checks the two steps from a physical key to keyboard bytes: a scancode becomes a one-byte key
 * code, and the code with its press or release becomes the bytes sent. Bit 7 of a key code marks a
 * key with the 0xE0 prefix, so 0xC8 is sent as E0 48 when pressed. Scancodes without a key give 0.
 */
#include "platform/scancodes.h"

#include <gtest/gtest.h>

#include <vector>

// SDL scancodes are USB usage numbers; the test names them by number so that
// it needs no SDL header.
TEST(Scancodes, PhysicalKeysGiveSetOneCodes)
{
    const struct {
        int scancode;
        uint8_t code;
    } cases[] = {
        {4, 0x1E},   {29, 0x2C},  {30, 0x02},  {39, 0x0B},  {40, 0x1C},  {41, 0x01}, {44, 0x39}, {45, 0x0C},
        {53, 0x29},  {56, 0x35},  {58, 0x3B},  {67, 0x44},  {68, 0x57},  {69, 0x58}, {72, 0xC5}, {73, 0xD2},
        {74, 0xC7},  {75, 0xC9},  {76, 0xD3},  {77, 0xCF},  {78, 0xD1},  {79, 0xCD}, {80, 0xCB}, {81, 0xD0},
        {82, 0xC8},  {84, 0xB5},  {85, 0x37},  {88, 0x9C},  {89, 0x4F},  {98, 0x52}, {99, 0x53}, {224, 0x1D},
        {225, 0x2A}, {226, 0x38}, {228, 0x9D}, {229, 0x36}, {230, 0xB8}, {0, 0},     {104, 0},   {300, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platScancodeToKey(c.scancode), c.code) << "scancode " << c.scancode;
}

TEST(Scancodes, KeyBytesCarryPrefixesAndReleaseBit)
{
    // 0xC5 stands apart: its press sends all six bytes and its release none.
    const struct {
        uint8_t code;
        bool make;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0x1E, true, {0x1E}},
        {0x1E, false, {0x9E}},
        {0xC8, true, {0xE0, 0x48}},
        {0xC8, false, {0xE0, 0xC8}},
        {0x9D, true, {0xE0, 0x1D}},
        {0x9C, false, {0xE0, 0x9C}},
        {0xC5, true, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {0xC5, false, {}},
        {0xC6, true, {0xE0, 0x46}},
        {0xC6, false, {0xE0, 0xC6}},
    };
    for (const auto& c : cases) {
        // Six bytes hold the longest sequence in the table.
        uint8_t out[6];
        int n = platKeyBytes(c.code, c.make, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << std::hex << int(c.code) << " make " << c.make;
    }
}
