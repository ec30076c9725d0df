/*
 * Checks DOS wildcard matching, finding files whatever the case of the name, folder listings, a
 * few machine queries and the text screen that is copied to a file. The file tests build small
 * trees in a TempFolder and compare the names returned with the spelling on disk. They need a file
 * system that tells upper from lower case, since two files differ in nothing else.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/dos_pattern.h"
#include "platform/platform.h"
#include "platform/temp_folder.h"

TEST(DosPattern, MatchesAsDosDoes)
{
    // Base and extension are matched apart, split at the last dot: "*" alone accepts README but
    // not foo.txt, and "*.BAK" accepts GUI.RFF.BAK. Each "?" needs a character, so TILES00.ART is
    // one short. Text after a star still counts.
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "FOO.ART", true},
        {"*.*", "README", true},
        {"*", "README", true},
        {"*", "foo.txt", false},
        {"*.ART", "tiles000.art", true},
        {"*.ART", "tiles000.arc", false},
        {"*.ART", "art", false},
        {"TILES*.ART", "Tiles012.Art", true},
        {"TILES*.ART", "MYTILES.ART", false},
        {"TILES???.ART", "TILES000.ART", true},
        {"TILES???.ART", "TILES00.ART", false},
        {"?.RFF", "a.rff", true},
        {"*.RFF", "GUI.RFF.BAK", false},
        {"*.BAK", "GUI.RFF.BAK", true},
        {"*A*B*.*", "xxAyyBzz", true},
        {"*A*B*.*", "xxByyAzz", false},
        {"KAFEDIT.CNF", "kafedit.cnf", true},
        {"KAFEDIT.CNF", "kafedit.cnf~", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platDosPatternMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(Machine, ResolvesNamesIgnoringCase)
{
    TempFolder dir;
    dir.write("Data/TILES000.ART");
    dir.write("gloom.rff");
    dir.write("Both.txt");
    dir.write("BOTH.TXT");
    // A name that cannot be resolved to the end comes back exactly as asked, even when its folder
    // exists in another case. BOTH.TXT precedes Both.txt because 'O' is 0x4F and 'o' is 0x6F.
    const struct {
        std::string asked, found;
    } cases[] = {
        {dir / "gloom.rff", dir / "gloom.rff"},
        {dir / "GLOOM.RFF", dir / "gloom.rff"},
        {dir / "data/tiles000.art", dir / "Data/TILES000.ART"},
        {dir / "DATA/", dir / "Data/"},
        {dir / "Both.txt", dir / "Both.txt"},  // the exact name wins
        {dir / "both.txt", dir / "BOTH.TXT"},  // else the first in byte order
        {dir / "missing/gloom.rff", dir / "missing/gloom.rff"},
        {dir / "DATA/nothere.art", dir / "DATA/nothere.art"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platResolveName(c.asked), c.found) << c.asked;

    // Relative names resolve against the current folder.
    std::string base = dir.path().substr(dir.path().rfind('/') + 1);
    // TempFolder creates its folder directly under the current one, so the last part of its path
    // is a valid relative name.
    EXPECT_EQ(platResolveName(base + "/DATA/tiles000.ART"), base + "/Data/TILES000.ART");
}

TEST(Machine, ListsRegularFilesByPatternSorted)
{
    TempFolder dir;
    dir.write("Art/b.art", 3);
    dir.write("Art/A.ART", 10);
    dir.write("Art/c.txt");
    dir.write("Art/noext");
    // A folder whose name fits the pattern, to show that only files are listed.
    std::filesystem::create_directories(dir / "Art/sub.art");
    std::vector<PlatDirEntry> arts = platListDir(dir / "ART/*.ART");
    ASSERT_EQ(arts.size(), 2u);
    EXPECT_EQ(arts[0].name, dir / "Art/A.ART");
    EXPECT_EQ(arts[0].base, "A");
    EXPECT_EQ(arts[0].ext, "ART");
    EXPECT_EQ(arts[0].size, 10u);
    EXPECT_EQ(arts[1].name, dir / "Art/b.art");
    EXPECT_EQ(arts[1].size, 3u);

    std::vector<PlatDirEntry> all = platListDir(dir / "Art/*.*");
    // A.ART, b.art, c.txt and noext; "*.*" also takes the name without a dot.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].base, "noext");
    EXPECT_EQ(all[3].ext, "");
    EXPECT_TRUE(platListDir(dir / "nowhere/*.*").empty());
}

TEST(Machine, MemoryAndFileHandles)
{
    EXPECT_GT(platFreeMemory(), 0u);
    EXPECT_GE(platFileHandles(35), 35);
    uint64_t before = platMillis();
    // Both calls may fall in the same millisecond, so equal values pass.
    EXPECT_GE(platMillis(), before);
}

TEST(TextScreens, MonoScreenIsMirroredToTheFileNamed)
{
    TempFolder dir;
    std::string file = dir / "mono.txt";
    uint16_t* mono = platMonoText();
    // A cell holds the character in its low byte and the attribute in its high byte; this fills
    // the screen with spaces.
    for (int i = 0; i < kPlatTextRows * kPlatTextCols; i++)
        mono[i] = 0x0720;
    const char text[] = "HELLO";
    for (int i = 0; text[i]; i++)
        mono[2 * kPlatTextCols + i] = static_cast<uint16_t>(0x0700 | text[i]);

    ::unsetenv("KAF_MONO_FILE");
    // The variable is unset here and set before the next call, so its value must not be remembered
    // from the first one.
    platMonoChanged();
    EXPECT_FALSE(std::filesystem::exists(file));

    ::setenv("KAF_MONO_FILE", file.c_str(), 1);
    platMonoChanged();
    ::unsetenv("KAF_MONO_FILE");
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 25u);
    // Trailing blanks are kept: 5 letters and 75 spaces fill the 80 columns.
    EXPECT_EQ(lines[2], "HELLO" + std::string(75, ' '));
    EXPECT_EQ(lines[0], std::string(80, ' '));
    EXPECT_NE(platColorText(), platMonoText());
}
