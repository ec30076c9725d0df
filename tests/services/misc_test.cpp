// File helpers, file-name extensions, the heap size, CRC-32 and zrand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "services/crc32.h"
#include "services/dpmi.h"
#include "services/file.h"
#include "services/random.h"
#include "test_files.h"

namespace {

// The first value is the usual check value of the CRC-32 used by zip and PNG. Empty input gives 0
// because the all-ones start and the final inversion cancel out.
TEST(Crc32, StandardCheckValues)
{
    EXPECT_EQ(CRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CRC32("abc", 3), 0x352441C2u);
    EXPECT_EQ(CRC32("", 0), 0u);
    EXPECT_EQ(CRC32("a", 1), 0xE8B7BE43u);
    EXPECT_EQ(CRC32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

// The results show the low 15 bits of a register that moves left one place a call. The seed's
// single bit reads 2, 4 and so on up to 16384 at call 14, then lies above those bits for calls 15
// to 31. At call 32 feedback brings in 5, which doubles to 10 and 20; the next value, 45, is 40
// plus another 5.
TEST(Zrand, ShiftRegisterSequenceFromSeedOne)
{
    randSeed = 1;
    for (uint32_t call = 1; call <= 14; call++)
        EXPECT_EQ(zrand(), 1u << call) << call;
    for (int call = 15; call <= 31; call++)
        EXPECT_EQ(zrand(), 0u) << call;
    const uint32_t next[] = {5, 10, 20, 45, 90};
    for (uint32_t value : next)
        EXPECT_EQ(zrand(), value);
    for (int i = 0; i < 1000; i++)
        EXPECT_LE(zrand(), 0x7FFFu);
    // The seed is a global, so later tests in the same process get a known value instead of
    // wherever the loop stopped.
    randSeed = 1;
}

// Only a dot after the last slash or backslash starts an extension, so GAME.V2 and dir.d are left
// alone. Of several dots the last one counts: name.x.y loses just .y. AddExtension changes only
// names that have no extension.
TEST(Extensions, DosStyleSplitting)
{
    struct Case {
        const char* path;
        const char* changed;  // ChangeExtension(".KAF")
        const char* added;    // AddExtension(".KAF")
    } cases[] = {
        {"WALK", "WALK.KAF", "WALK.KAF"},
        {"WALK.BAK", "WALK.KAF", "WALK.BAK"},
        {"anims/walk.kaf", "anims/walk.KAF", "anims/walk.kaf"},
        {"C:\\GAME.V2\\WALK", "C:\\GAME.V2\\WALK.KAF", "C:\\GAME.V2\\WALK.KAF"},
        {"dir.d/sub\\name.x.y", "dir.d/sub\\name.x.KAF", "dir.d/sub\\name.x.y"},
        {"", ".KAF", ".KAF"},
    };
    for (const Case& c : cases) {
        char path[128];
        strcpy(path, c.path);
        EXPECT_TRUE(ChangeExtension(path, ".KAF"));
        EXPECT_STREQ(path, c.changed) << c.path;
        // The first call edited the buffer in place, so the second needs the original path again.
        strcpy(path, c.path);
        EXPECT_TRUE(AddExtension(path, ".KAF"));
        EXPECT_STREQ(path, c.added) << c.path;
    }
}

// The calls pass no size, so the limit has to come from the array's type. ABCDEFG.KAF needs 12
// bytes with its terminator and 8 are there; the path must then stay whole, not be cut short.
TEST(Extensions, ResultThatDoesNotFitLeavesThePath)
{
    char path[8] = "ABCDEFG";
    EXPECT_FALSE(ChangeExtension(path, ".KAF"));
    EXPECT_STREQ(path, "ABCDEFG");
    // Exactly enough: 4 letters, 4 for the extension and 1 for the terminator.
    char exact[9] = "ABCD";
    EXPECT_TRUE(ChangeExtension(exact, ".KAF"));
    EXPECT_STREQ(exact, "ABCD.KAF");
}

class FileTest : public ::testing::Test {
protected:
    std::string path = testFile("file.bin");
    // Runs even when an ASSERT ends the test body early, so no file is left for the next test.
    void TearDown() override { remove(path.c_str()); }
};

TEST_F(FileTest, SaveThenLoadExactCounts)
{
    const char data[] = "0123456789";
    ASSERT_TRUE(FileSave(path.c_str(), data, 10));
    // Only the 10 digits are saved, without a terminator; the zeros here end the string for the
    // comparison.
    char back[16] = {};
    EXPECT_TRUE(FileLoad(path.c_str(), back, 10));
    EXPECT_STREQ(back, data);

    // Shorter than asked: false, with the bytes that were there.
    char more[16] = {};
    EXPECT_FALSE(FileLoad(path.c_str(), more, 12));
    EXPECT_STREQ(more, data);
    EXPECT_FALSE(FileLoad((path + ".missing").c_str(), more, 1));
    EXPECT_FALSE(FileSave("/nonexistent-folder/x.bin", data, 1));
}

TEST_F(FileTest, ReadAndWriteOnAnOpenHandle)
{
    int handle = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(FileWrite(handle, "abcdef", 6));
    EXPECT_TRUE(FileWrite(handle, "", 0));
    // Reads and writes share one file position, which stands at 6 after the writes. From 2, three
    // bytes give "cde" and leave just "f" for the next read.
    ASSERT_EQ(lseek(handle, 2, SEEK_SET), 2);
    char buffer[8] = {};
    EXPECT_TRUE(FileRead(handle, buffer, 3));
    EXPECT_STREQ(buffer, "cde");
    EXPECT_FALSE(FileRead(handle, buffer, 3));  // only one byte left
    close(handle);
    EXPECT_FALSE(FileRead(-1, buffer, 1));
    EXPECT_FALSE(FileWrite(-1, buffer, 1));
}

// Outside files that are not what they seem: each is refused at once (a
// named pipe with no writer would otherwise hold open() for ever), and a
// file over the caller's limit is refused before a byte of it is read.
TEST_F(FileTest, OutsideFilesThatAreNotRegularOrTooLargeAreRefusedAtOnce)
{
    const std::string fifo = path + ".fifo", dir = path + ".dir", sparse = path + ".sparse", link = path + ".link";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    int fd = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(1) << 40), 0);  // a terabyte that takes no disk
    close(fd);
    ASSERT_TRUE(FileSave(path.c_str(), "0123456789", 10));
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    struct Case {
        std::string name;
        FileLinks links;
        FileInputStatus status;
        const char* reason;
    } cases[] = {
        {fifo, FileLinks::Follow, FileInputStatus::NotRegular, "is not a regular file"},
        {"/dev/zero", FileLinks::Follow, FileInputStatus::NotRegular, "is not a regular file"},
        {dir, FileLinks::Follow, FileInputStatus::NotRegular, "is not a regular file"},
        {sparse, FileLinks::Follow, FileInputStatus::TooLarge, "is larger than 1000 bytes"},
        {path + ".missing", FileLinks::Follow, FileInputStatus::CannotOpen, "No such file or directory"},
        {link, FileLinks::Refuse, FileInputStatus::IsLink, "is a symbolic link"},
        {link, FileLinks::Follow, FileInputStatus::Opened, ""},
        {path, FileLinks::Refuse, FileInputStatus::Opened, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with one byte, so a refused file must be seen to empty the vector rather than
        // leave it untouched.
        std::vector<uint8_t> bytes = {1};
        FileInput read = FileReadInput(c.name.c_str(), 1000, &bytes, c.links);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.reason(), c.reason);
        EXPECT_EQ(bytes.size(), read.ok() ? 10u : 0u);
        // Reading hands back no handle even on success, whereas FileOpenInput leaves an open one
        // for the caller to close.
        EXPECT_EQ(read.handle, -1);
        FileInput open = FileOpenInput(c.name.c_str(), 1000, c.links);
        EXPECT_EQ(open.status, c.status);
        EXPECT_EQ(open.handle >= 0, open.ok());
        if (open.ok()) {
            // The handle must come back in blocking mode, however the open avoided waiting on the
            // pipe.
            EXPECT_EQ(fcntl(open.handle, F_GETFL) & O_NONBLOCK, 0);
            close(open.handle);
        }
    }
    std::vector<uint8_t> ten;
    // The limit is checked to the byte: 10 bytes against a limit of 9 are too many.
    EXPECT_EQ(FileReadInput(path.c_str(), 9, &ten).status, FileInputStatus::TooLarge);
    // Removing the link leaves its target, which TearDown deletes.
    for (const std::string& name : {fifo, sparse, link})
        remove(name.c_str());
    rmdir(dir.c_str());
}

TEST(FileDeath, NullBufferIsAnAssertion)
{
    // This style runs the test program afresh for the child instead of going on from a plain fork.
    // The child must exit by itself with status 1; death by a signal, as from abort(), would not
    // match.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FileLoad("whatever", nullptr, 1), ::testing::ExitedWithCode(1), "");
}

// A quarter of 1 GiB is exactly the 256 MiB ceiling. A quarter of 64 GiB is 16 GiB, which does not
// fit in 32 bits, so the ceiling has to be applied before the value is narrowed.
TEST(HeapSize, QuarterOfFreeMemoryWithinLimits)
{
    struct Case {
        uint64_t freeBytes;
        uint32_t size;
    } cases[] = {
        {0, 0},
        {64ull << 20, 16u << 20},
        {1ull << 30, 256u << 20},
        {64ull << 30, 256u << 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dpmiHeapSize(c.freeBytes), c.size) << c.freeBytes;
    // Depends on the machine's free memory, so only the ceiling can be checked.
    uint32_t measured = dpmiDetermineMaxRealAlloc();
    EXPECT_LE(measured, 256u << 20);
}

}  // namespace
