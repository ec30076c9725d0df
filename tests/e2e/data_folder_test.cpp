// The data folder as users have it: shared or mounted read-only, and names
// that are not files (a named pipe where an animation is looked for).
#include <sys/stat.h>

#include <set>

#include "e2e_fixture.h"
#include "open_watch.h"

namespace e2e {
namespace {

using DataFolderRun = EditorRun;

// The message line's colour over its text (as "File ... cannot be open").
bool ShowsMessage(const IndexedPng& png)
{
    return CountColour(png, 10, 40, 300, 48, 46) > 50;
}

TEST_F(DataFolderRun, TheEditorStartsFromAReadOnlyFolder)
{
    // A copy of the demo folder when there is one (it has the attribute
    // files), else of the small one; the run's own files stay outside.
    fs::path demo = fs::path(KAF_DEMO_DIR);
    bool onDemo = fs::exists(demo / "KAFEDIT.CNF");
    fs::path data = folder / "data";
    fs::create_directory(data);
    for (const auto& entry : fs::directory_iterator(onDemo ? demo : folder))
        if (entry.is_regular_file())
            fs::copy(entry.path(), data / entry.path().filename());
    WriteKaf(data / "WALK.KAF", *NewKaf(2));
    for (const auto& entry : fs::directory_iterator(data))
        chmod(entry.path().c_str(), 0444);
    chmod(data.c_str(), 0555);
    WriteFile(folder / "script.txt", "wait 3\nkey Esc\n");

    // Permission bits do not stop the superuser; the kernel's close events
    // tell how each file was opened.
    OpenWatch watch(data.string());
    if (!watch.watching() && geteuid() == 0) {
        chmod(data.c_str(), 0755);
        GTEST_SKIP() << OpenWatch::kCannotTell;
    }
    RunResult run =
        Exec({KAFEDIT_PATH, "-C", data.string(), "--headless", "--script", (folder / "script.txt").string(), "WALK"});
    watch.collect();
    chmod(data.c_str(), 0755);

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("ART files not found"), std::string::npos) << run.out;
    if (watch.watching()) {
        EXPECT_EQ(watch.written, std::set<std::string>{});
        std::set<std::string> expected = {"KAFEDIT.CNF", "TILES000.ART", "WALK.KAF"};
        if (onDemo)
            expected.insert({"TILES001.ART", "SURFACE.DAT", "VOXEL.DAT", "SHADE.DAT"});
        for (const std::string& name : expected)
            EXPECT_EQ(watch.readOnly.count(name), 1u) << name;
    }
}

TEST_F(DataFolderRun, ANamedPipeIsRefusedAsAnAnimation)
{
    ASSERT_EQ(mkfifo((folder / "PIPE.KAF").c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string script;
    } cases[] = {
        // The load fails, so the name box opens; cancelled, the message shows.
        {"on the command line", {"PIPE"}, "wait 3\nkey Esc\nwait 3\nsnap after.png\nkey Esc\n"},
        {"with F3", {}, "wait 2\nkey F3\nwait 2\ntype \"PIPE\"\nkey Enter\nwait 3\nsnap after.png\nkey Esc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult run = Start(c.script, c.args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(ShowsMessage(Snap("after.png")));
    }
}

}  // namespace
}  // namespace e2e
