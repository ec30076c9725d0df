// What the editor prints when it cannot start: setup-file errors as their
// bare message, fatal errors with their source name relative to the tree.
#include <regex>

#include "e2e_fixture.h"

namespace e2e {
namespace {

using MessagesRun = EditorRun;

// The output after the title line.
std::string AfterTitle(const std::string& out)
{
    size_t end = out.find('\n');
    return end == std::string::npos ? std::string() : out.substr(end + 1);
}

TEST_F(MessagesRun, SetupFileErrorsPrintTheBareMessageAndALineFeed)
{
    struct Case {
        const char* what;
        const char* setup;  // null: no setup file
        const char* out;
    } cases[] = {
        {"missing", nullptr, "ReadSetup: KAFEDIT.CNF does not exist\n           Please run SETUP.EXE\n\n"},
        {"unclosed section", "[Setup\n", "No matching bracket found for section Setup in file KAFEDIT.CNF\n\n"},
        {"unquoted string", "[Setup]\nResourceArch = MAIN.RFF\n", "SCRIPT_GetString: no \" found\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setup)
            WriteFile(folder / "KAFEDIT.CNF", c.setup);
        else
            fs::remove(folder / "KAFEDIT.CNF");
        RunResult run = Start("key Esc\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(AfterTitle(run.out), c.out);
    }
}

TEST_F(MessagesRun, FatalErrorsNameTheirSourceRelativeToTheTree)
{
    fs::remove(folder / "TILES000.ART");
    RunResult run = Start("key Esc\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(
        std::regex_search(run.out, std::regex(R"((^|\n)src/editor/startup\.cpp\(\d+\): ART files not found\n)")))
        << run.out;
    EXPECT_EQ(run.out.find(KAF_SOURCE_DIR), std::string::npos) << run.out;
}

}  // namespace
}  // namespace e2e
