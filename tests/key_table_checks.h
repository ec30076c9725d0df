// What every command table must hold, whichever loop it serves.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "services/key.h"
#include "services/keytable.h"

namespace keytabletest {

// Each entry says what it does; an entry that runs has a key (0 is "no key
// pressed"); an entry held on its own needs a key or a modifier; and no key
// with any modifiers matches two entries that run, so the order of the table
// never decides what a key does; no entry names a second key of the numeric
// pad's keys, which act as their pad keys in every table.
template <class Table>
void ExpectWellFormed(const Table& table)
{
    for (const auto& command : table) {
        SCOPED_TRACE(keyName(command.key));
        ASSERT_NE(command.text, nullptr);
        EXPECT_GT(std::strlen(command.text), 0u);
        EXPECT_EQ(keyPadKeyOf(command.key), 0);
        if (command.run)
            EXPECT_NE(command.key, 0);
        else
            EXPECT_TRUE(command.key != 0 || command.mods.need != 0);
    }
    for (int key = 0; key < 256; key++) {
        for (uint8_t held = 0; held <= kModAll; held++) {
            int matches = 0;
            for (const auto& command : table)
                matches += command.run && command.key == key && command.mods.matches(held);
            EXPECT_LE(matches, 1) << keyName(static_cast<uint8_t>(key)) << " with modifiers " << int(held);
        }
    }
}

}  // namespace keytabletest
