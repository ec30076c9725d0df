// Random key presses on the demo data: thousands of them, with modifiers,
// mouse drags, and dialogs answered at random, never quitting. The run must
// end only when its script does (status 4), with no assertion and no error.
// KAF_SOAK_STEPS sets the number of steps of each seed (default 1500).
#include <cstdlib>
#include <random>

#include "e2e_fixture.h"

namespace e2e {
namespace {

// Every key of the edit loop, the picker, the preview and the dialogs but
// Esc, which only ever comes in the safe sequence below. No '/' or '\', so a
// name typed into a box never names a missing folder.
const char* const kKeys[] = {
    "1",     "2",        "Home",      "End",  "PgUp", "PgDn", "Ins", "Del", "V", "Up",  "Down", "Left",
    "Right", ",",        ".",         "Pad/", "Pad*", "X",    "Y",   "T",   "C", "-",   "=",    "F2",
    "F3",    "SpaceBar", "Enter",     "Q",    "R",    "P",    "S",   "F",   "M", "F10", "Pad-", "Pad+",
    "Pad0",  "G",        "Backspace", "Tab",  "0",    "3",    "5",   "7",   "9", "A",   "N",
};
const char* const kModifiers[] = {"", "", "", "LShift+", "LCtrl+", "LAlt+", "LShift+LCtrl+", "RAlt+"};

// "=" marks a change, so the Esc after it either closes whatever is open or
// asks "Save Changes?", which C (its Cancel) answers; C alone does nothing in
// the edit loop.
constexpr const char* kSafeEscape = "key =\nkey Esc\nkey C\n";

std::string SoakScript(uint32_t seed, int steps)
{
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    std::string script;
    bool oHeld = false, button = false;
    for (int i = 0; i < steps; i++) {
        int roll = pick(100);
        if (roll < 8) {
            script += kSafeEscape;
        } else if (roll < 11) {
            script += std::string(button ? "button left up\n" : "button left down\n");
            button = !button;
        } else if (roll < 14) {
            script += "mouse " + std::to_string(pick(81) - 40) + " " + std::to_string(pick(81) - 40) + "\n";
        } else if (roll < 16) {
            script += std::string(oHeld ? "release O\n" : "hold O\n");
            oHeld = !oHeld;
        } else if (roll < 18) {
            script += "type \"" + std::to_string(pick(2000) - 500) + "\"\n";
        } else if (roll < 19) {
            script += "wait " + std::to_string(1 + pick(30)) + "\n";
        } else {
            script += std::string("key ") + kModifiers[pick(8)] + kKeys[pick(sizeof kKeys / sizeof *kKeys)] + "\n";
        }
    }
    return script;
}

int SoakSteps()
{
    const char* steps = std::getenv("KAF_SOAK_STEPS");
    int n = steps ? std::atoi(steps) : 0;
    return n > 0 ? n : 1500;
}

class SoakRun : public EditorRun, public testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override
    {
        EditorRun::SetUp();
        // On the demo data: every kind of tile, animation and sound.
        ASSERT_TRUE(fs::exists(fs::path(KAF_DEMO_DIR) / "KAFEDIT.CNF")) << "no demo folder at " << KAF_DEMO_DIR;
        fs::remove_all(folder);
        fs::copy(KAF_DEMO_DIR, folder, fs::copy_options::recursive);
    }
};

TEST_P(SoakRun, RandomKeysNeverEndTheEditor)
{
    RunResult run = Start(SoakScript(GetParam(), SoakSteps()), {}, 3);
    EXPECT_EQ(run.status, 4) << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0) << run.err;
    EXPECT_EQ(run.out.find("Assertion failed"), std::string::npos);
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("ERROR: AddressSanitizer"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakRun, testing::Values(1u, 2u, 3u, 20261222u));

}  // namespace
}  // namespace e2e
