// Looking up and running the entries of a command table.
#include "services/keytable.h"

namespace {

// A main-block key that stands in for a keypad key in command lookups.
struct SecondKey {
    uint8_t pad, second;
};

constexpr SecondKey kSecondKeys[] = {
    {kKeyPadSlash, kKeyRightBracket}, {kKeyPadStar, kKeyLeftBracket}, {kKeyPadMinus, kKeySemicolon},
    {kKeyPadPlus, kKeyApostrophe},    {kKeyPad0, kKeyBackslash},
};

// The first match wins, so table order decides between entries whose modifiers overlap. Entries
// without a run function are passed over, which lets keyRunCommand call run unchecked.
const KeyCommand* findEntry(KeyTable table, uint8_t key, uint8_t held)
{
    for (const KeyCommand& command : table)
        if (command.run != nullptr && command.key == key && command.mods.matches(held))
            return &command;
    return nullptr;
}

}  // namespace

const KeyCommand* keyFindCommand(KeyTable table, uint8_t key, uint8_t held)
{
    // Second keys are searched only under their pad key: 1Bh (]) is looked up as B5h (Pad/), so an
    // entry listed under 1Bh is not found.
    const uint8_t pad = keyPadKeyOf(key);
    return findEntry(table, pad != 0 ? pad : key, held);
}

uint8_t keyPadKeyOf(uint8_t secondKey)
{
    for (const SecondKey& k : kSecondKeys)
        if (k.second == secondKey)
            return k.pad;
    return 0;
}

uint8_t keySecondKeyOf(uint8_t padKey)
{
    for (const SecondKey& k : kSecondKeys)
        if (k.pad == padKey)
            return k.second;
    return 0;
}

bool keyRunCommand(KeyTable table, uint8_t key, uint8_t held)
{
    const KeyCommand* command = keyFindCommand(table, key, held);
    if (command == nullptr)
        return false;
    command->run(command->arg);
    return true;
}
