#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"
#include "platform/temp_folder.h"

namespace {

using Names = std::vector<std::string>;

// The headless backend runs, as in the editor's scripted runs; the watcher
// does not depend on it.
class FolderWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        ASSERT_TRUE(platInit(options));
        ASSERT_FALSE(folder.path().empty());
        ASSERT_TRUE(platWatchFolder(folder.path()));
    }
    void TearDown() override { platShutdown(); }

    // Writes name as another program saving by renaming does: a temporary
    // beside it, renamed onto the name.
    void replaceByRename(const std::string& name, size_t size)
    {
        folder.write(name + ".tmp", size);
        std::filesystem::rename(folder / (name + ".tmp"), folder / name);
    }

    TempFolder folder;
};

TEST_F(FolderWatch, NamesEachChangedFileOncePerPoll)
{
    EXPECT_EQ(platWatchPoll(), Names{});
    folder.write("Tiles000.ART", 10);
    folder.write("Tiles000.ART", 20);  // twice before the poll: named once
    replaceByRename("FIRE.KAF", 5);
    folder.write("sub/INNER.ART", 3);  // a sub-folder and its files: not named
    EXPECT_EQ(platWatchPoll(), (Names{"FIRE.KAF", "FIRE.KAF.tmp", "Tiles000.ART"}));
    EXPECT_EQ(platWatchPoll(), Names{});

    std::filesystem::remove(folder / "FIRE.KAF");
    EXPECT_EQ(platWatchPoll(), Names{"FIRE.KAF"});
}

TEST_F(FolderWatch, FilesOutsideTheFolderAreNotSeen)
{
    TempFolder other;
    other.write("TILES000.ART", 4);
    EXPECT_EQ(platWatchPoll(), Names{});

    // Another folder watched instead: the first is no longer.
    ASSERT_TRUE(platWatchFolder(other.path()));
    folder.write("A.ART", 1);
    other.write("B.ART", 1);
    EXPECT_EQ(platWatchPoll(), Names{"B.ART"});
}

TEST_F(FolderWatch, TheProgramsOwnWritesAreLeftOut)
{
    replaceByRename("FIRE.KAF", 5);
    platWatchIgnoreOwnWrite(folder / "fire.kaf");  // found whatever its case
    folder.write("OTHER.KAF", 1);
    EXPECT_EQ(platWatchPoll(), (Names{"FIRE.KAF.tmp", "OTHER.KAF"}));

    // Recorded before the events are read, too.
    replaceByRename("FIRE.KAF", 6);
    platWatchIgnoreOwnWrite(folder / "FIRE.KAF");
    EXPECT_EQ(platWatchPoll(), Names{"FIRE.KAF.tmp"});

    // Another program's write after the program's own is seen.
    replaceByRename("FIRE.KAF", 6);
    EXPECT_EQ(platWatchPoll(), (Names{"FIRE.KAF", "FIRE.KAF.tmp"}));
    folder.write("FIRE.KAF", 7);
    EXPECT_EQ(platWatchPoll(), Names{"FIRE.KAF"});
}

TEST_F(FolderWatch, EndsWithTheFolderAndOnStop)
{
    EXPECT_TRUE(platWatching());
    platWatchStop();
    EXPECT_FALSE(platWatching());
    folder.write("A.ART", 1);
    EXPECT_EQ(platWatchPoll(), Names{});

    TempFolder doomed;
    ASSERT_TRUE(platWatchFolder(doomed.path()));
    std::filesystem::remove_all(doomed.path());
    EXPECT_FALSE(platWatching());
    EXPECT_FALSE(platWatchFolder(folder / "missing"));
}

}  // namespace
