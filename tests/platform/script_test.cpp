/*
 * Checks the headless script parser on its own, without starting a backend. Single lines go
 * through scriptParseLine, which reports success, whether the line held a command at all, and an
 * error text; whole scripts go through scriptParse, which collects commands up to the first error.
 * Key names are resolved by a lookup function handed in by the caller, here a small fixed table,
 * so the expected scan codes can be read off this file.
 */
#include "platform/headless_script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares names exactly, capitals included, and gives -1 for an unknown one. "Pad+" is in the
// table because its name contains the sign that joins the keys of a chord.
int lookup(const char* name)
{
    static const struct {
        const char* name;
        int code;
    } keys[] = {{"A", 0x1E},  {"B", 0x30},        {"C", 0x2E},      {"1", 0x02},     {"=", 0x0D},
                {"/", 0x35},  {"SpaceBar", 0x39}, {"LShift", 0x2A}, {"LCtrl", 0x1D}, {"F2", 0x3C},
                {"Up", 0xC8}, {"Pad+", 0x4E},     {"Esc", 0x01}};
    for (const auto& key : keys)
        if (std::strcmp(key.name, name) == 0)
            return key.code;
    return -1;
}

using Chords = std::vector<std::vector<uint8_t>>;

}  // namespace

TEST(Script, LinesGiveCommands)
{
    struct Case {
        const char* line;
        ScriptCommand want;
    };
    // Each inner list is one chord, its keys in the order they are pressed; the outer list holds
    // the chords one after another.
    auto keys = [](Chords chords) {
        ScriptCommand c;
        c.op = ScriptOp::Keys;
        c.chords = chords;
        return c;
    };
    // Leaves all other fields at their defaults. The loop below compares every field, so a parser
    // that sets one its command does not use fails too.
    auto make = [](ScriptOp op) {
        ScriptCommand c;
        c.op = op;
        return c;
    };
    ScriptCommand hold = make(ScriptOp::Hold), release = make(ScriptOp::Release), mouse = make(ScriptOp::Mouse),
                  button = make(ScriptOp::Button), wait = make(ScriptOp::Wait), snap = make(ScriptOp::Snap),
                  snapQuoted = make(ScriptOp::Snap), wheel = make(ScriptOp::Wheel), pointer = make(ScriptOp::Pointer),
                  window = make(ScriptOp::Window), await = make(ScriptOp::Await), awaitLong = make(ScriptOp::Await);
    hold.code = 0x2A;
    release.code = 0xC8;
    mouse.dx = -5;
    mouse.dy = 12;
    button.button = 2;
    button.down = true;
    wait.count = 10;
    snap.file = "out/shot.png";
    snapQuoted.file = "my shot.png";
    wheel.count = -3;
    // Pointer and window reuse dx and dy, for a position and a size. A pointer coordinate may be
    // negative, a window size may not.
    pointer.dx = 639;
    pointer.dy = -1;
    window.dx = 1000;
    window.dy = 500;
    await.file = "go";
    await.count = 10;  // seconds by default
    awaitLong.file = "done mark";
    awaitLong.count = 90;
    // Typed letters look up the capital name and add LShift only for capitals: a gives 0x1E, B
    // gives 0x2A 0x30. Shifted signs go through their base key, so ! is LShift with 1 and + is
    // LShift with =. In LCtrl+Pad+ the last plus belongs to the key name.
    const Case cases[] = {
        {"key A", keys({{0x1E}})},
        {"  key   LCtrl+F2 A  ", keys({{0x1D, 0x3C}, {0x1E}})},
        {"key LCtrl+Pad+ Pad+", keys({{0x1D, 0x4E}, {0x4E}})},
        {"type \"aB!\"", keys({{0x1E}, {0x2A, 0x30}, {0x2A, 0x02}})},
        {"type \"a b+/\"", keys({{0x1E}, {0x39}, {0x30}, {0x2A, 0x0D}, {0x35}})},
        {"type \"\"", keys({})},
        {"hold LShift", hold},
        {"release Up", release},
        {"mouse -5 12", mouse},
        {"button right down", button},
        {"wait 10", wait},
        {"snap out/shot.png", snap},
        {"snap \"my shot.png\"", snapQuoted},
        {"wheel -3", wheel},
        {"pointer 639 -1", pointer},
        {"window 1000 500", window},
        {"await go", await},
        {"await \"done mark\" 90", awaitLong},
    };
    for (const Case& c : cases) {
        ScriptCommand got;
        // Starts as the opposite of the expected result, so the parser has to set it.
        bool isCommand = false;
        std::string error;
        ASSERT_TRUE(scriptParseLine(c.line, 7, lookup, &got, &isCommand, &error)) << c.line << ": " << error;
        ASSERT_TRUE(isCommand) << c.line;
        EXPECT_EQ(got.line, 7);
        EXPECT_EQ(got.op, c.want.op) << c.line;
        EXPECT_EQ(got.chords, c.want.chords) << c.line;
        EXPECT_EQ(got.code, c.want.code) << c.line;
        EXPECT_EQ(got.dx, c.want.dx) << c.line;
        EXPECT_EQ(got.dy, c.want.dy) << c.line;
        EXPECT_EQ(got.button, c.want.button) << c.line;
        EXPECT_EQ(got.down, c.want.down) << c.line;
        EXPECT_EQ(got.count, c.want.count) << c.line;
        EXPECT_EQ(got.file, c.want.file) << c.line;
    }
}

TEST(Script, CommentsAndBlankLinesAreNoCommands)
{
    // The unclosed quote is no error, because a line whose first visible character is # is not
    // looked at further.
    for (const char* line : {"", "   ", "\t\r", "# key A", "   #anything \"unclosed", "\f", " \v "}) {
        ScriptCommand got;
        // True beforehand, so a parser that leaves the flag alone is caught.
        bool isCommand = true;
        std::string error;
        EXPECT_TRUE(scriptParseLine(line, 1, lookup, &got, &isCommand, &error)) << line;
        EXPECT_FALSE(isCommand) << line;
    }
}

TEST(Script, BadLinesGiveMessages)
{
    // The numbers probe the limits: await takes 90 seconds but neither 0 nor 601, a window side
    // cannot be 0 or 20000, and trailing letters as in 3x spoil a number. Extra words are refused
    // just like absent ones.
    const struct {
        const char* line;
        const char* message;  // a part of the message
    } cases[] = {
        {"key", "usage: key"},
        {"key Foo", "unknown key name \"Foo\""},
        {"key LCtrl+Foo", "unknown key name \"Foo\""},
        {"key +", "empty key name"},
        {"type abc", "usage: type"},
        {"type \"abc", "missing closing quote"},
        {"type \"ab\"c", "text after closing quote"},
        {"type \"a\tb\"", "cannot type"},
        {"hold A B", "usage: hold"},
        {"release", "usage: release"},
        {"mouse 1", "usage: mouse"},
        {"mouse 1 x", "usage: mouse"},
        {"mouse 99999 0", "usage: mouse"},
        {"button left sideways", "usage: button"},
        {"button top down", "usage: button"},
        {"wait -1", "usage: wait"},
        {"wait 3x", "usage: wait"},
        {"snap", "usage: snap"},
        {"wheel", "usage: wheel"},
        {"wheel 1 2", "usage: wheel"},
        {"wheel 40000", "usage: wheel"},
        {"pointer 5", "usage: pointer"},
        {"pointer 5 y", "usage: pointer"},
        {"window 0 400", "usage: window"},
        {"window 640 20000", "usage: window"},
        {"await", "usage: await"},
        {"await go 0", "usage: await"},
        {"await go 601", "usage: await"},
        {"await go 5 6", "usage: await"},
        {"jump 3", "unknown command \"jump\""},
    };
    for (const auto& c : cases) {
        ScriptCommand got;
        bool isCommand;
        std::string error;
        EXPECT_FALSE(scriptParseLine(c.line, 1, lookup, &got, &isCommand, &error)) << c.line;
        // Only part of the message is compared, so its wording around that part may change.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " gave: " << error;
    }
}

TEST(Script, WithoutLookupEveryKeyIsUnknown)
{
    ScriptCommand got;
    bool isCommand;
    std::string error;
    EXPECT_FALSE(scriptParseLine("key A", 1, nullptr, &got, &isCommand, &error));
    // A line that names no key must still parse with a null lookup.
    EXPECT_TRUE(scriptParseLine("wait 1", 1, nullptr, &got, &isCommand, &error));
}

TEST(Script, WholeScriptKeepsLineNumbersAndStopsAtFirstError)
{
    ScriptParseResult ok = scriptParse("# start\nkey A\n\nwait 2\r\nsnap x.png", lookup);
    // Zero means no error, as lines count from 1.
    EXPECT_EQ(ok.errorLine, 0);
    ASSERT_EQ(ok.commands.size(), 3u);
    EXPECT_EQ(ok.commands[0].line, 2);
    EXPECT_EQ(ok.commands[1].line, 4);
    EXPECT_EQ(ok.commands[1].count, 2);
    EXPECT_EQ(ok.commands[2].line, 5);

    ScriptParseResult bad = scriptParse("key A\nwait 1\nkey Nope\nkey Alsonope\n", lookup);
    EXPECT_EQ(bad.errorLine, 3);
    EXPECT_NE(bad.error.find("Nope"), std::string::npos);
}
