// The rescue file written when a fatal error ends the editor with unsaved
// changes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/editor_context.h"
#include "editor/rescue.h"
#include "editor/startup.h"
#include "editor_fixture.h"
#include "services/atomic_file.h"
#include "services/debug.h"
#include "services/error.h"

namespace edtest {
namespace {

using Rescue = RecordTest;

// The extension that .SAV replaces is looked for after the last slash, so the dot in "a.b/c"
// belongs to the directory and stays. An empty name falls back to UNTITLED, and a name that ends
// in a slash gives a bare ".SAV" in that directory.
TEST(RescueName, BesideTheAnimation)
{
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"", "UNTITLED.SAV"},   {"WALK", "WALK.SAV"}, {"anims/run.kaf", "anims/run.SAV"},
        {"a.b/c", "a.b/c.SAV"}, {"dir/", "dir/.SAV"},
    };
    for (const Case& c : cases) {
        char name[kRescueNameSize];
        rescueName(c.typed, name);
        EXPECT_STREQ(name, c.expected);
    }
    // A name of 127 characters still gets its extension.
    std::string longName(127, 'x');
    // 127 characters, the four of ".SAV" and the closing zero need 132 bytes, which
    // kRescueNameSize has to provide.
    char name[kRescueNameSize];
    rescueName(longName.c_str(), name);
    EXPECT_EQ(std::string(name), longName + ".SAV");
}

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, so the
// size checks of the tests fail on a missing rescue file.
std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Rescue, FatalErrorWritesUnsavedChangesFirst)
{
    std::string base = std::string(KAF_BINARY_DIR) + "/rescue_test";
    std::filesystem::remove(base + ".SAV");
    Frames(3);
    k.ticksPerFrame = 4;
    k.duration = 0;
    std::snprintf(editor.document.nameBuffer(), kKafNameSize, "%s", (base + ".ANM").c_str());
    editor.document.markModified();
    EXPECT_EXIT(
        {
            editorInstallErrorHandler(editor);
            ThrowError("Out of memory!");
        },
        testing::ExitedWithCode(1), "");
    std::string bytes = ReadFile(base + ".SAV");
    ASSERT_EQ(bytes.size(), 36u + 3 * 204);
    EXPECT_EQ(bytes.substr(0, 4), std::string("KAF\x1A"));
    KAF saved;
    std::memcpy(static_cast<void*>(&saved), bytes.data(), bytes.size());
    EXPECT_EQ(saved.version, 0x0200);
    EXPECT_EQ(saved.duration, 12);
    EXPECT_EQ(saved.frames[2].layers[0].x, 2);
}

TEST_F(Rescue, AFailedAssertionWritesTheRescueFileBeforeItsReport)
{
    std::string base = std::string(KAF_BINARY_DIR) + "/rescue_assert";
    std::string out = base + ".out";
    std::filesystem::remove(base + ".SAV");
    Frames(2);
    std::snprintf(editor.document.nameBuffer(), kKafNameSize, "%s", base.c_str());
    editor.document.markModified();
    EXPECT_EXIT(
        {
            if (!std::freopen(out.c_str(), "w", stdout))
                _exit(3);
            editorInstallErrorHandler(editor);
            dassert(k.nFrames == 3);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadFile(base + ".SAV").size(), 36u + 2 * 204);
    // The rescue's lines (the .SAV, then the recovery file) come before the report.
    std::string report = ReadFile(out);
    EXPECT_EQ(report.rfind("Unsaved changes were written to " + base + ".SAV\nand to the recovery file ", 0), 0u)
        << report;
    EXPECT_NE(report.find(".KAF\nAssertion failed: k.nFrames == 3 in file "), std::string::npos) << report;
}

TEST_F(Rescue, ARescueFileThatFailsSaysWhyAndWhereTheChangesWent)
{
    // The .SAV cannot be written (a folder has its name); the recovery file
    // can, and the lines must not read as if it failed too.
    std::string base = std::string(KAF_BINARY_DIR) + "/rescue_failed";
    std::string out = base + ".out";
    std::filesystem::remove_all(base + ".SAV");
    std::filesystem::create_directory(base + ".SAV");
    Frames(2);
    std::snprintf(editor.document.nameBuffer(), kKafNameSize, "%s", base.c_str());
    editor.document.markModified();
    EXPECT_EXIT(
        {
            if (!std::freopen(out.c_str(), "w", stdout))
                _exit(3);
            editorInstallErrorHandler(editor);
            ThrowError("Out of memory!");
        },
        testing::ExitedWithCode(1), "");
    std::string report = ReadFile(out);
    EXPECT_EQ(report.rfind("Unsaved changes could not be written to " + base +
                               ".SAV: Is a directory\nThey were written to the recovery file ",
                           0),
              0u)
        << report;
    std::filesystem::remove_all(base + ".SAV");
}

TEST_F(Rescue, NothingIsWrittenWithoutChanges)
{
    std::string base = std::string(KAF_BINARY_DIR) + "/rescue_clean";
    std::filesystem::remove(base + ".SAV");
    std::snprintf(editor.document.nameBuffer(), kKafNameSize, "%s", base.c_str());
    EXPECT_EXIT(
        {
            editorInstallErrorHandler(editor);
            ThrowError("ART files not found");
        },
        testing::ExitedWithCode(1), "");
    EXPECT_FALSE(std::filesystem::exists(base + ".SAV"));
}

// Any other end through exit() (a lost display: the X library calls exit)
// rescues too while the edit loop runs, and once only.
TEST_F(Rescue, AnExitDuringEditingWritesUnsavedChangesOnce)
{
    std::string base = std::string(KAF_BINARY_DIR) + "/rescue_exit";
    struct Case {
        const char* what;
        bool armed;
        bool modified;
        bool written;
    } cases[] = {
        {"armed, with changes", true, true, true},
        {"armed, no changes", true, false, false},
        {"after a normal quit", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(base + ".SAV");
        Frames(2);
        std::snprintf(editor.document.nameBuffer(), kKafNameSize, "%s", base.c_str());
        c.modified ? editor.document.markModified() : editor.document.clearModified();
        EXPECT_EXIT(
            {
                rescueArmAtExit(editor, true);
                rescueArmAtExit(editor, c.armed);
                std::exit(3);
            },
            testing::ExitedWithCode(3), "");
        EXPECT_EQ(std::filesystem::exists(base + ".SAV"), c.written);
    }
    // Written already (by a fatal error, say): the exit does not write again.
    std::filesystem::remove(base + ".SAV");
    editor.document.markModified();
    EXPECT_EXIT(
        {
            rescueArmAtExit(editor, true);
            rescueUnsavedChanges(editor);
            std::filesystem::remove(base + ".SAV");
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_FALSE(std::filesystem::exists(base + ".SAV"));
}

// A rescue that cannot be written completely (a full disk) leaves an older
// rescue file whole.
TEST_F(Rescue, AFailedRescueKeepsTheOlderRescueFile)
{
    std::string base = std::string(KAF_BINARY_DIR) + "/rescue_full";
    std::string older(36 + 204, 'o');
    std::ofstream(base + ".SAV", std::ios::binary) << older;
    Frames(3);
    std::snprintf(editor.document.nameBuffer(), kKafNameSize, "%s", base.c_str());
    editor.document.markModified();
    EXPECT_EXIT(
        {
            atomicSetFaultHook([](AtomicStep step) { return step == AtomicStep::Write; });
            editorInstallErrorHandler(editor);
            ThrowError("Out of memory!");
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadFile(base + ".SAV"), older);
    std::filesystem::remove(base + ".SAV");
}

}  // namespace
}  // namespace edtest
