// Keys for keyboards without a numeric pad: each second key on the main
// keyboard, with the same modifiers, does exactly what its pad key does. Each
// pair runs the same script twice, once with each key, and the saved
// animation and setup file must come out byte for byte the same, and changed
// by the key. In the picker the screens the two keys leave are compared.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class SecondKeys : public EditorRun {
protected:
    void SetUp() override
    {
        EditorRun::SetUp();
        auto k = NewKaf(2);
        for (int f = 0; f < 2; f++)
            k->frames[f].layers[0] = Layer(kSquareTile, 10, -20);
        k->frames[0].layers[0].shade = 5;
        WriteKaf(folder / "ANIM.KAF", *k);
        WriteFile(folder / "ORIGINAL.KAF", ReadFile(folder / "ANIM.KAF"));
    }

    struct Outcome {
        std::string kaf, setup;
    };

    // The script with KEY replaced by the chord, then saved; the animation
    // and the setup file as the run left them.
    Outcome Run(const std::string& script, const std::string& chord)
    {
        WriteFile(folder / "ANIM.KAF", ReadFile(folder / "ORIGINAL.KAF"));
        WriteFile(folder / "KAFEDIT.CNF", SetupFile());
        std::string text = script;
        for (size_t at; (at = text.find("KEY")) != std::string::npos;)
            text.replace(at, 3, chord);
        RunResult run = Start("wait 2\n" + text + "key F2\nwait 2\nkey Esc\n", {"ANIM"});
        EXPECT_EQ(run.status, 0) << run.err;
        return {ReadFile(folder / "ANIM.KAF"), ReadFile(folder / "KAFEDIT.CNF")};
    }
};

struct Pair {
    const char* pad;
    const char* second;
    const char* modifiers;  // "" or "LShift+" and the like
    const char* script;     // KEY stands for the chord
};

constexpr Pair kPairs[] = {
    {"Pad/", "]", "", "key KEY KEY\n"},
    {"Pad/", "]", "LShift+", "key KEY KEY\n"},
    {"Pad/", "]", "LShift+LCtrl+", "key KEY\n"},
    {"Pad*", "[", "", "key KEY\n"},
    {"Pad*", "[", "LShift+", "key KEY KEY\n"},
    {"Pad*", "[", "LShift+LCtrl+", "key KEY\n"},
    {"Pad-", ";", "", "key KEY KEY\n"},
    {"Pad-", ";", "LCtrl+", "key KEY\n"},
    {"Pad-", ";", "LAlt+", "key KEY\ntype \"42\"\nkey Enter\n"},
    {"Pad-", ";", "LShift+", "key KEY KEY\n"},
    {"Pad-", ";", "LShift+LCtrl+", "key KEY\n"},
    {"Pad+", "'", "", "key KEY\n"},
    {"Pad+", "'", "LCtrl+", "key KEY\n"},
    {"Pad+", "'", "LAlt+", "key KEY\ntype \"-7\"\nkey Enter\n"},
    {"Pad+", "'", "LShift+", "key KEY\n"},
    {"Pad+", "'", "LShift+LCtrl+", "key KEY\n"},
    {"Pad0", "\\", "", "key KEY\n"},
    {"Pad0", "\\", "LShift+", "key LShift+Pad+ KEY\n"},
};

TEST_F(SecondKeys, EachActsExactlyAsItsPadKey)
{
    const Outcome untouched = Run("", "");
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(testing::Message() << pair.modifiers << pair.pad << " and " << pair.second);
        const Outcome pad = Run(pair.script, std::string(pair.modifiers) + pair.pad);
        const Outcome second = Run(pair.script, std::string(pair.modifiers) + pair.second);
        EXPECT_EQ(pad.kaf, second.kaf);
        EXPECT_EQ(pad.setup, second.setup);
        EXPECT_TRUE(pad.kaf != untouched.kaf || pad.setup != untouched.setup) << "the key changed nothing";
    }
}

TEST_F(SecondKeys, ThePickersCellSizeKeysToo)
{
    auto snapAfter = [&](const std::string& keys) {
        RunResult run = Start(
            "wait 2\nkey V\nwait 2\n" + keys + "wait 2\nsnap picker.png\nkey Esc\nkey Esc\nkey N\nwait 10\n", {"ANIM"});
        EXPECT_EQ(run.status, 0) << run.err;
        return Snap("picker.png").pixels;
    };
    const auto start = snapAfter("");
    for (const auto& [pad, second] : {std::pair{"Pad/", "]"}, std::pair{"Pad*", "["}}) {
        SCOPED_TRACE(pad);
        const auto byPad = snapAfter(std::string("key ") + pad + "\n");
        EXPECT_EQ(byPad, snapAfter(std::string("key ") + second + "\n"));
        EXPECT_NE(byPad, start);
    }
}

}  // namespace
}  // namespace e2e
