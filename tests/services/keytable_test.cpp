// Finding and running the entry of a command table, and the modifier reader.
#include <gtest/gtest.h>

#include "services/key.h"
#include "services/keytable.h"

namespace {

// What the table's entries ran.
struct Ran {
    // Stays 0 when nothing ran; the entries that carry a function pass 1 to 5, so this number
    // alone tells which one was chosen.
    int arg = 0;
};

void record(Ran& ran, int arg)
{
    ran.arg = arg;
}

// Order matters, since the first match wins. Ins with Ctrl and Alt gives 1, because the first
// entry needs Ctrl and does not refuse Alt. The two Del entries both match whatever is held, so 5
// must never come out.
constexpr KeyCommandFor<Ran> kTable[] = {
    {kKeyIns, {.need = kModCtrl}, "ctrl", record, 1},
    {kKeyIns, {.need = kModAlt, .refuse = kModCtrl}, "alt, not ctrl", record, 2},
    {kKeyIns, {.refuse = kModCtrl | kModAlt}, "neither", record, 3},
    {kKeyO, {}, "held", nullptr},
    {kKeyDel, {}, "any", record, 4},
    {kKeyDel, {}, "shadowed by the entry before", record, 5},
};

TEST(KeyTable, TheFirstEntryWhoseModifiersMatchRuns)
{
    struct Case {
        uint8_t key, held;
        int ran;  // 0: nothing
    } cases[] = {
        {kKeyIns, 0, 3},
        {kKeyIns, kModShift, 3},
        {kKeyIns, kModCtrl, 1},
        {kKeyIns, kModCtrl | kModAlt, 1},
        {kKeyIns, kModAlt | kModShift, 2},
        {kKeyDel, kModAll, 4},
        {kKeyO, 0, 0},  // held keys are never run
        {kKeyEnd, 0, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a number left by an earlier command cannot pass for a run.
        Ran ran;
        EXPECT_EQ(keyRunCommand(kTable, ran, c.key, c.held), c.ran != 0) << keyName(c.key) << " " << int(c.held);
        EXPECT_EQ(ran.arg, c.ran) << keyName(c.key) << " " << int(c.held);
        const KeyCommandFor<Ran>* found = keyFindCommand(kTable, c.key, c.held);
        // For kKeyO this accepts either the held entry, which sets no arg, or null.
        EXPECT_EQ(found ? found->arg : 0, c.ran);
    }
}

TEST(KeyModifiers, EitherKeyOfAPairCounts)
{
    struct Case {
        uint8_t code;
        uint8_t mask;
    } cases[] = {
        {kKeyLShift, kModShift},
        {kKeyRShift, kModShift},
        {kKeyLCtrl, kModCtrl},
        {kKeyRCtrl, kModCtrl},
        {kKeyLAlt, kModAlt},
        {kKeyRAlt, kModAlt},
        {kKeyO, 0},
    };
    for (const Case& c : cases) {
        // Clears the key set by the case before; otherwise LShift would still add kModShift to the
        // Ctrl cases.
        keyReset();
        keystatus[c.code] = 1;
        EXPECT_EQ(keyReadModifiers().mask(), c.mask) << keyName(c.code);
    }
    keyReset();
    // One key from each of two pairs: the mask merges left and right, but the separate fields must
    // not.
    keystatus[kKeyRShift] = keystatus[kKeyLCtrl] = 1;
    KeyModifiers held = keyReadModifiers();
    EXPECT_TRUE(held.rShift && held.lCtrl);
    EXPECT_FALSE(held.lShift || held.rCtrl || held.lAlt || held.rAlt);
    keyReset();
}

}  // namespace
