// The atomic file writer: new and replaced files with their backups, files it
// refuses, symbolic links, stale temporaries, and a fault in every step of a
// save leaving the file and its backup as they were.
#include "services/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

AtomicWriteResult Save(const std::string& path, const std::string& text, const char* backup = nullptr)
{
    return atomicWriteFile(path.c_str(), text.data(), text.size(), backup);
}

// The folder's names, sorted, hidden ones included.
std::string Listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(AtomicFile, WritesANewFileThenReplacesItKeepingTheOldOneAsBackup)
{
    TempFolder dir;
    std::string file = dir / "ANIM.KAF", backup = dir / "ANIM.BAK";
    ASSERT_EQ(Save(file, "first", backup.c_str()), AtomicWriteResult::Saved);
    EXPECT_EQ(Listing(dir.path()), "ANIM.KAF");  // nothing to back up yet
    EXPECT_EQ(Read(file), "first");
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(ModeOf(file), 0666 & ~mask);

    chmod(file.c_str(), 0640);
    ASSERT_EQ(Save(file, "second", backup.c_str()), AtomicWriteResult::Saved);
    EXPECT_EQ(Listing(dir.path()), "ANIM.BAK ANIM.KAF");
    EXPECT_EQ(Read(file), "second");
    EXPECT_EQ(Read(backup), "first");
    EXPECT_EQ(ModeOf(file), 0640u);  // a replaced file keeps its permissions

    ASSERT_EQ(Save(file, "third", backup.c_str()), AtomicWriteResult::Saved);
    EXPECT_EQ(Read(backup), "second");
    ASSERT_EQ(Save(file, "", nullptr), AtomicWriteResult::Saved);  // no backup asked for
    EXPECT_EQ(Read(file), "");
    EXPECT_EQ(Read(backup), "second");

    // A name as long as a name may be still has room for its temporaries.
    std::string longName = dir / std::string(NAME_MAX, 'n');
    ASSERT_EQ(Save(longName, "a"), AtomicWriteResult::Saved);
    ASSERT_EQ(Save(longName, "b"), AtomicWriteResult::Saved);
    EXPECT_EQ(Read(longName), "b");
    EXPECT_EQ(Listing(dir.path()), "ANIM.BAK ANIM.KAF " + std::string(NAME_MAX, 'n'));
}

TEST(AtomicFile, RefusesWhatItMayNotReplace)
{
    TempFolder dir;
    Write(dir / "FIXED.KAF", "old");
    chmod((dir / "FIXED.KAF").c_str(), 0444);  // read-only also for root
    fs::create_directory(dir / "FOLDER.KAF");
    Write(dir / "BAKDIR.KAF", "old");
    fs::create_directory(dir / "BAKDIR.BAK");
    struct Case {
        const char* name;
        const char* backup;
        AtomicWriteResult result;
    } cases[] = {
        {"FIXED.KAF", "FIXED.BAK", AtomicWriteResult::ReadOnly},
        {"FOLDER.KAF", nullptr, AtomicWriteResult::NotAFile},
        {"BAKDIR.KAF", "BAKDIR.BAK", AtomicWriteResult::NotAFile},
        {"MISSING/NEW.KAF", nullptr, AtomicWriteResult::CreateFailed},
    };
    std::string before = Listing(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string backup = c.backup ? dir / c.backup : "";
        EXPECT_EQ(Save(dir / c.name, "new", c.backup ? backup.c_str() : nullptr), c.result);
    }
    EXPECT_EQ(Listing(dir.path()), before);
    EXPECT_EQ(Read(dir / "FIXED.KAF"), "old");
    EXPECT_EQ(ModeOf(dir / "FIXED.KAF"), 0444u);
    EXPECT_EQ(Read(dir / "BAKDIR.KAF"), "old");
}

TEST(AtomicFile, SavesThroughSymbolicLinks)
{
    TempFolder dir;
    fs::create_directories(dir / "shared/deep");
    Write(dir / "shared/deep/REAL.KAF", "old");
    // A link to a link to the file, the second one relative to its own folder.
    fs::create_symlink("deep/REAL.KAF", dir / "shared/HOP.KAF");
    fs::create_symlink("shared/HOP.KAF", dir / "ANIM.KAF");
    // The backup is a link too, into another folder: a side file, so the
    // link is replaced and nothing is written where it led.
    fs::create_directory(dir / "backups");
    Write(dir / "backups/OUTSIDE", "keep");
    fs::create_symlink("backups/OUTSIDE", dir / "ANIM.BAK");
    std::string backup = dir / "ANIM.BAK";
    ASSERT_EQ(Save(dir / "ANIM.KAF", "new", backup.c_str()), AtomicWriteResult::Saved);
    EXPECT_TRUE(fs::is_symlink(dir / "ANIM.KAF"));
    EXPECT_TRUE(fs::is_symlink(dir / "shared/HOP.KAF"));
    EXPECT_FALSE(fs::is_symlink(dir / "ANIM.BAK"));
    EXPECT_EQ(Read(dir / "shared/deep/REAL.KAF"), "new");
    EXPECT_EQ(Read(dir / "ANIM.BAK"), "old");
    EXPECT_EQ(Read(dir / "backups/OUTSIDE"), "keep");
    EXPECT_EQ(Listing(dir / "shared/deep"), "REAL.KAF");
    EXPECT_EQ(Listing(dir / "backups"), "OUTSIDE");

    // A link to a file not made yet: the file is made where it leads.
    fs::create_symlink("shared/NEW.KAF", dir / "LATER.KAF");
    ASSERT_EQ(Save(dir / "LATER.KAF", "made"), AtomicWriteResult::Saved);
    EXPECT_TRUE(fs::is_symlink(dir / "LATER.KAF"));
    EXPECT_EQ(Read(dir / "shared/NEW.KAF"), "made");

    // A loop of links leads nowhere.
    fs::create_symlink("LOOP2", dir / "LOOP1");
    fs::create_symlink("LOOP1", dir / "LOOP2");
    EXPECT_EQ(Save(dir / "LOOP1", "x"), AtomicWriteResult::CreateFailed);
}

TEST(AtomicFile, SideFilesReplaceALinkAndKeptFilesRefuseOne)
{
    TempFolder dir;
    Write(dir / "OUTSIDE", "keep");
    fs::create_symlink("OUTSIDE", dir / "ANIM.SAV");
    fs::create_symlink("OUTSIDE", dir / "KEPT.KAF");
    const std::string sav = dir / "ANIM.SAV", kept = dir / "KEPT.KAF";
    EXPECT_EQ(atomicWriteFile(sav.c_str(), "new", 3, nullptr, AtomicLinks::Replace), AtomicWriteResult::Saved);
    EXPECT_FALSE(fs::is_symlink(dir / "ANIM.SAV"));
    EXPECT_EQ(Read(dir / "ANIM.SAV"), "new");
    errno = 0;
    EXPECT_EQ(atomicWriteFile(kept.c_str(), "new", 3, nullptr, AtomicLinks::Refuse), AtomicWriteResult::NotAFile);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(fs::is_symlink(dir / "KEPT.KAF"));
    EXPECT_EQ(Read(dir / "OUTSIDE"), "keep");
    EXPECT_EQ(Listing(dir.path()), "ANIM.SAV KEPT.KAF OUTSIDE");
    // Where there is no link, both save as usual.
    EXPECT_EQ(atomicWriteFile(sav.c_str(), "again", 5, nullptr, AtomicLinks::Refuse), AtomicWriteResult::Saved);
    EXPECT_EQ(Read(dir / "ANIM.SAV"), "again");
}

TEST(AtomicFile, RemovesTheStaleTemporariesOfThatFileOnly)
{
    TempFolder dir;
    Write(dir / "ANIM.KAF", "old");
    for (const char* name : {".ANIM.KAF.kaftmp-aB3dE9", ".ANIM.BAK.kaftmp-x0x0x0", ".OTHER.KAF.kaftmp-aB3dE9",
                             ".ANIM.KAF.kaftmp-toolong", "ANIM.KAF.kaftmp-aB3dE9"})
        Write(dir / name, "left by a killed save");
    std::string backup = dir / "ANIM.BAK";

    // While another save in the folder holds its lock, nothing is removed
    // (the temporaries could be that save's).
    int other = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    ASSERT_EQ(Save(dir / "ANIM.KAF", "new", backup.c_str()), AtomicWriteResult::Saved);
    EXPECT_EQ(Listing(dir.path()), ".ANIM.BAK.kaftmp-x0x0x0 .ANIM.KAF.kaftmp-aB3dE9 .ANIM.KAF.kaftmp-toolong "
                                   ".OTHER.KAF.kaftmp-aB3dE9 ANIM.BAK ANIM.KAF ANIM.KAF.kaftmp-aB3dE9");
    close(other);

    ASSERT_EQ(Save(dir / "ANIM.KAF", "newer", backup.c_str()), AtomicWriteResult::Saved);
    EXPECT_EQ(Listing(dir.path()),
              ".ANIM.KAF.kaftmp-toolong .OTHER.KAF.kaftmp-aB3dE9 ANIM.BAK ANIM.KAF ANIM.KAF.kaftmp-aB3dE9");
    EXPECT_EQ(Read(dir / "ANIM.BAK"), "new");
}

// Fault injection: the nth time the chosen step comes, it fails; with
// noLinks, every link fails too (a file system without hard links).
struct Fault {
    AtomicStep step;
    int nth;
    bool noLinks;
    int seen;
};
Fault gFault;

bool InjectFault(AtomicStep step)
{
    if (step == gFault.step && ++gFault.seen == gFault.nth)
        return true;
    return step == AtomicStep::Link && gFault.noLinks;
}

TEST(AtomicFile, NoFailingStepLosesTheFileOrItsBackup)
{
    TempFolder dir;
    const std::string file = dir / "ANIM.KAF", backup = dir / "ANIM.BAK";
    // Larger than one copy chunk, so that the backup's copy (where links
    // fail) writes more than once.
    const std::string old(40000, 'o'), oldBackup(100, 'b'), fresh(30000, 'n');
    struct Step {
        const char* name;
        AtomicStep step;
    } steps[] = {
        {"create", AtomicStep::Create}, {"write", AtomicStep::Write},   {"fsync", AtomicStep::Fsync},
        {"link", AtomicStep::Link},     {"rename", AtomicStep::Rename},
    };
    atomicSetFaultHook(InjectFault);
    for (bool noLinks : {false, true})
        for (const Step& s : steps) {
            // Fail each occurrence of the step in turn, until a save passes them all.
            for (int nth = 1;; nth++) {
                SCOPED_TRACE(std::string(s.name) + " #" + std::to_string(nth) + (noLinks ? " without links" : ""));
                Write(file, old);
                Write(backup, oldBackup);
                gFault = {s.step, nth, noLinks, 0};
                AtomicWriteResult result = Save(file, fresh, backup.c_str());
                bool fired = gFault.seen >= nth;
                ASSERT_TRUE(fired || nth > 1) << "the step was never taken";
                if (result == AtomicWriteResult::Saved) {
                    EXPECT_EQ(Read(file), fresh);
                    EXPECT_EQ(Read(backup), old);
                } else {
                    EXPECT_TRUE(fired);
                    EXPECT_EQ(Read(file), old);
                    EXPECT_EQ(Read(backup), oldBackup);
                }
                EXPECT_EQ(Listing(dir.path()), "ANIM.BAK ANIM.KAF");
                if (!fired)
                    break;
            }
        }
    atomicSetFaultHook(nullptr);
}

}  // namespace
