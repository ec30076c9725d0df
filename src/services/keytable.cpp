// Looking up and running the entries of a command table.
#include "services/keytable.h"

namespace {

struct SecondKey {
    uint8_t pad, second;
};

// No key occurs twice in either column, so the table can be searched both ways.
constexpr SecondKey kSecondKeys[] = {
    {kKeyPadSlash, kKeyRightBracket}, {kKeyPadStar, kKeyLeftBracket}, {kKeyPadMinus, kKeySemicolon},
    {kKeyPadPlus, kKeyApostrophe},    {kKeyPad0, kKeyBackslash},
};

}  // namespace

uint8_t keyLookupKey(uint8_t key)
{
    // The key ] (1Bh) gives Pad/ (B5h); B5h is no second key, gets 0 here and comes back
    // unchanged.
    const uint8_t pad = keyPadKeyOf(key);
    return pad != 0 ? pad : key;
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
