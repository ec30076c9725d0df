// Animation files: disk names, the checks of a file image, saving with a
// backup through a temporary file, failed saves that keep the old file and
// the unsaved changes, loading and refusing damaged files, and the name
// boxes and the "Save Changes?" question.
#include <signal.h>
#include <sys/resource.h>

#include "editor/editor_files.h"
#include "editor/kaffile.h"
#include "files_fixture.h"

using namespace filestest;

namespace {

using KafFileTest = FilesTest;

// A record image of n frames with a mark in each frame's trigger.
std::string Image(int32_t nFrames, uint16_t version = 0x0200, int32_t ticksPerFrame = 5)
{
    std::string bytes(kKafHeaderSize + nFrames * sizeof(FRAMEINFO), '\0');
    std::memcpy(bytes.data(), "KAF\x1A", 4);
    std::memcpy(bytes.data() + 4, &version, 2);
    std::memcpy(bytes.data() + 8, &nFrames, 4);
    std::memcpy(bytes.data() + 12, &ticksPerFrame, 4);
    for (int32_t i = 0; i < nFrames; ++i) {
        int32_t trigger = 100 + i;
        std::memcpy(bytes.data() + kKafHeaderSize + i * sizeof(FRAMEINFO), &trigger, 4);
    }
    return bytes;
}

void MakeFrames(int32_t n, int32_t mark)
{
    gKAF->nFrames = n;
    for (int32_t i = 0; i < n; ++i)
        gKAF->frames[i].triggerId = mark + i;
}

TEST(KafDiskName, ReplacesOrAddsTheExtensionWithinTheBuffer)
{
    struct Case {
        std::string typed;
        const char* ext;
        bool fits;
        std::string name;
    } cases[] = {
        {"TEST", ".KAF", true, "TEST.KAF"},
        {"TEST.ANM", ".KAF", true, "TEST.KAF"},
        {"", ".KAF", true, ".KAF"},
        {"ANIM.V2/TEST", ".KAF", true, "ANIM.V2/TEST.KAF"},
        {"TEST.KAF", ".BAK", true, "TEST.BAK"},
        {std::string(123, 'a'), ".KAF", true, std::string(123, 'a') + ".KAF"},  // 127 characters
        {std::string(124, 'a'), ".KAF", false, ""},
        {std::string(125, 'a') + ".K", ".KAF", false, ""},
        {std::string(130, 'a'), ".KAF", false, ""},  // longer than the typed name may be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        char name[kKafNameSize] = "unchanged";
        EXPECT_EQ(kafDiskName(c.typed.c_str(), c.ext, name), c.fits);
        if (c.fits) {
            EXPECT_EQ(std::string(name), c.name);
        }
    }
}

TEST(KafCheckImage, AcceptsWhatFitsTheRecordAndRefusesTheRest)
{
    std::string tooManyFrames = Image(2);
    int32_t n = kMaxFrames + 1;
    std::memcpy(tooManyFrames.data() + 8, &n, 4);
    std::string negativeFrames = Image(0);
    n = -1;
    std::memcpy(negativeFrames.data() + 8, &n, 4);
    std::string cutFrame = Image(3);
    cutFrame.resize(cutFrame.size() - 1);
    std::string endless = Image(3, 0x0200, 1 << 30);  // 3 x 2^30 ticks
    std::string otherVersionShort = Image(0, 0x0100).substr(0, 10);
    struct Case {
        const char* what;
        std::string bytes;
        KafFileCheck result;
    } cases[] = {
        {"no frames", Image(0), KafFileCheck::Ok},
        {"three frames", Image(3), KafFileCheck::Ok},
        {"every frame", Image(kMaxFrames), KafFileCheck::Ok},
        {"bytes after the last frame", Image(3) + "tail", KafFileCheck::Ok},
        {"version 02FFh", Image(1, 0x02FF), KafFileCheck::Ok},
        {"another version, cut short", otherVersionShort, KafFileCheck::Ok},
        {"the signature alone", "KAF\x1A", KafFileCheck::Ok},
        {"empty", "", KafFileCheck::Corrupted},
        {"three bytes", "KAF", KafFileCheck::Corrupted},
        {"wrong signature", "KAF\x1B" + Image(0).substr(4), KafFileCheck::Corrupted},
        {"garbage", std::string(500, '\x5A'), KafFileCheck::Corrupted},
        {"shorter than the header", Image(0).substr(0, 20), KafFileCheck::Damaged},
        {"a frame cut off", cutFrame, KafFileCheck::Damaged},
        {"more frames than the file holds", Image(4).substr(0, kKafHeaderSize + 2 * 204), KafFileCheck::Damaged},
        {"more than 1024 frames", tooManyFrames, KafFileCheck::Damaged},
        {"negative frame count", negativeFrames, KafFileCheck::Damaged},
        {"longer than 2^31 ticks", endless, KafFileCheck::Damaged},
        {"a long frame", Image(1, 0x0200, 1 << 30), KafFileCheck::Ok},
        {"longer than the record", Image(kMaxFrames) + "x", KafFileCheck::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kafCheckImage(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.result);
    }
    // Sizes outside the record are judged without the bytes.
    EXPECT_EQ(kafCheckImage(nullptr, 3), KafFileCheck::Corrupted);
    EXPECT_EQ(kafCheckImage(nullptr, int64_t(1) << 40), KafFileCheck::Damaged);
}

TEST_F(KafFileTest, SaveWritesTheKafNameKeepsTheTypedNameAndBacksUp)
{
    std::strcpy(gKAFName, "TEST.ANM");
    MakeFrames(2, 10);
    gKAF->duration = 999;  // set again by the save
    isModified = 1;
    EXPECT_TRUE(SaveKAF());
    EXPECT_EQ(isModified, 0);
    EXPECT_EQ(Message(), "KAF saved.");
    EXPECT_STREQ(gKAFName, "TEST.ANM");
    EXPECT_EQ(Listing(), "TEST.KAF");
    std::string first = ReadFile("TEST.KAF");
    ASSERT_EQ(first.size(), 36u + 2 * 204);
    EXPECT_EQ(first.substr(0, 4), "KAF\x1A");
    int32_t duration;
    std::memcpy(&duration, first.data() + 16, 4);
    EXPECT_EQ(duration, 10);

    MakeFrames(3, 20);
    EXPECT_TRUE(SaveKAF());
    EXPECT_EQ(Listing(), "TEST.BAK TEST.KAF");
    EXPECT_EQ(ReadFile("TEST.BAK"), first);
    std::string second = ReadFile("TEST.KAF");
    EXPECT_EQ(second.size(), 36u + 3 * 204);

    MakeFrames(0, 0);
    EXPECT_TRUE(SaveKAF());
    EXPECT_EQ(Listing(), "TEST.BAK TEST.KAF");
    EXPECT_EQ(ReadFile("TEST.BAK"), second);
    EXPECT_EQ(ReadFile("TEST.KAF").size(), 36u);

    // Saved as a new file, with the permissions files usually get.
    struct stat st;
    ASSERT_EQ(stat("TEST.KAF", &st), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(KafFileTest, AnEmptyNameSavesDotKaf)
{
    EXPECT_TRUE(SaveKAF());
    EXPECT_EQ(Listing(), ".KAF");
}

TEST_F(KafFileTest, SavedFilesLoadBackWithTheirReservedBytes)
{
    std::strcpy(gKAFName, "ROUND");
    MakeFrames(5, 40);
    gKAF->ticksPerFrame = 7;
    gKAF->originX = 12;
    gKAF->originY = 34;
    gKAF->reserved1[0] = 0xAB;
    gKAF->reserved2[7] = 0xCD;
    gKAF->frames[4].layers[7].angle = 1234;
    ASSERT_TRUE(SaveKAF());
    std::string saved = ReadFile("ROUND.KAF");

    gKAF->ResetHeader(0, 0);
    gKAF->ClearFrames();
    isModified = 1;
    EXPECT_TRUE(LoadKAF());
    EXPECT_EQ(isModified, 0);
    EXPECT_EQ(Message(), "File ROUND.KAF has been loaded");
    EXPECT_EQ(gKAF->nFrames, 5);
    EXPECT_EQ(gKAF->ticksPerFrame, 7);
    EXPECT_EQ(gKAF->frames[4].triggerId, 44);
    EXPECT_EQ(gKAF->frames[4].layers[7].angle, 1234);
    ASSERT_TRUE(SaveKAF());
    EXPECT_EQ(ReadFile("ROUND.KAF"), saved);
}

TEST_F(KafFileTest, AFailedSaveKeepsTheOldFileAndTheChanges)
{
    std::strcpy(gKAFName, "KEEP");
    MakeFrames(1, 1);
    ASSERT_TRUE(SaveKAF());
    std::string old = ReadFile("KEEP.KAF");

    // The disk fills up while the new file is written.
    MakeFrames(40, 2);
    isModified = 1;
    struct rlimit limit, small = {1000, 0};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    small.rlim_max = limit.rlim_max;
    sighandler_t oldSignal = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved = SaveKAF();
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Message(), "Error writing KAF file");
    EXPECT_EQ(isModified, 1);
    EXPECT_EQ(Listing(), "KEEP.KAF");  // no backup made, no temporary file left
    EXPECT_EQ(ReadFile("KEEP.KAF"), old);

    // A folder that does not exist.
    std::strcpy(gKAFName, "NOWHERE/KEEP");
    EXPECT_FALSE(SaveKAF());
    EXPECT_EQ(Message(), "Error creating KAF file");
    EXPECT_EQ(isModified, 1);

    // A folder of the name is not moved aside.
    std::filesystem::create_directory("DIR.KAF");
    std::strcpy(gKAFName, "DIR");
    EXPECT_FALSE(SaveKAF());
    EXPECT_EQ(Message(), "Error creating KAF file");
    EXPECT_TRUE(std::filesystem::is_directory("DIR.KAF"));
    std::filesystem::remove("DIR.KAF");

    // A name that does not fit once ".KAF" is added.
    std::memset(gKAFName, 'a', 125);
    gKAFName[125] = '\0';
    EXPECT_FALSE(SaveKAF());
    EXPECT_EQ(Message(), "File name " + std::string(125, 'a') + " is too long");
    EXPECT_EQ(isModified, 1);
    EXPECT_EQ(Listing(), "KEEP.KAF");
}

TEST_F(KafFileTest, LoadingAMissingFileLeavesAnEmptyAnimation)
{
    MakeFrames(3, 1);
    gKAF->ticksPerFrame = 9;
    isModified = 1;
    std::strcpy(gKAFName, "MISSING.ANM");
    EXPECT_FALSE(LoadKAF());
    EXPECT_EQ(Message(), "File MISSING.KAF cannot be open");
    EXPECT_EQ(gKAF->nFrames, 0);
    EXPECT_EQ(gKAF->ticksPerFrame, 5);
    EXPECT_EQ(gKAF->originX, gDefaultOriginX);
    EXPECT_EQ(gKAF->originY, gDefaultOriginY);
    EXPECT_EQ(isModified, 0);
}

TEST_F(KafFileTest, FilesAreFoundWhateverTheCaseOfTheirNames)
{
    WriteFile("walk.kaf", Image(2));
    std::strcpy(gKAFName, "WALK");
    EXPECT_TRUE(LoadKAF());
    EXPECT_EQ(gKAF->nFrames, 2);
    EXPECT_EQ(Message(), "File WALK.KAF has been loaded");
}

TEST_F(KafFileTest, DamagedFilesAreRefusedWithAMessage)
{
    std::string cut = Image(4).substr(0, 36 + 3 * 204 + 100);
    struct Case {
        const char* what;
        std::string bytes;
        bool loaded;
        const char* message;
        int32_t nFrames;
    } cases[] = {
        {"empty", "", false, "KAF file corrupted", 0},
        {"three bytes", "KAF", false, "KAF file corrupted", 0},
        {"garbage", std::string(300, '\x11'), false, "KAF file corrupted", 0},
        {"truncated", cut, false, "File BAD.KAF is damaged", 0},
        {"oversized", Image(kMaxFrames) + std::string(204, '\0'), false, "File BAD.KAF is damaged", 0},
        {"header cut short", Image(0).substr(0, 30), false, "File BAD.KAF is damaged", 0},
        {"trailing bytes", Image(2) + "xyz", true, "File BAD.KAF has been loaded", 2},
        {"version 0300h", Image(2, 0x0300), true, "File BAD.KAF has been loaded", 0},
    };
    std::strcpy(gKAFName, "BAD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("BAD.KAF", c.bytes);
        MakeFrames(6, 1);
        isModified = 1;
        EXPECT_EQ(LoadKAF(), c.loaded);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(gKAF->nFrames, c.nFrames);
        EXPECT_EQ(gKAF->ticksPerFrame, 5);
        EXPECT_EQ(isModified, 0);
        if (c.loaded) {
            EXPECT_EQ(gKAF->frames[2].triggerId, 0);  // frames past the file's are cleared
        }
    }
    // A folder is not a file.
    std::filesystem::create_directory("DIR.KAF");
    std::strcpy(gKAFName, "DIR");
    EXPECT_FALSE(LoadKAF());
    EXPECT_EQ(Message(), "File DIR.KAF cannot be open");
}

TEST_F(KafFileTest, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    alarm(30);  // a load that waits in open ends the test here
    ASSERT_EQ(mkfifo("PIPE.KAF", 0644), 0);
    std::strcpy(gKAFName, "PIPE");
    MakeFrames(3, 1);
    isModified = 1;
    EXPECT_FALSE(LoadKAF());
    alarm(0);
    EXPECT_EQ(Message(), "File PIPE.KAF cannot be open");
    EXPECT_EQ(gKAF->nFrames, 0);
    EXPECT_EQ(isModified, 0);
}

// The name boxes and the question, answered by keys typed ahead.
TEST_F(KafFileTest, SaveChangesAnswers)
{
    Start();
    std::strcpy(gKAFName, "ASK");
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> keys;
        bool goOn;
        bool saved;
    } cases[] = {
        {"Yes, then the Save As box confirmed", {kY, kEnter}, true, true},
        {"Enter, then the Save As box confirmed", {kEnter, kEnter}, true, true},
        {"Yes, then the Save As box cancelled: saved as it was", {kY, kEsc}, true, true},
        {"No", {kN}, true, false},
        {"Cancel", {kC}, false, false},
        {"Esc", {kEsc}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("ASK.KAF");
        isModified = 1;
        Queue(c.keys);
        EXPECT_EQ(ChangeAcknowledge(), c.goOn);
        EXPECT_TRUE(keyStreamEmpty());
        EXPECT_EQ(Exists("ASK.KAF"), c.saved);
        EXPECT_EQ(isModified, c.saved ? 0 : 1);
        EXPECT_STREQ(gKAFName, "ASK");
    }
}

TEST_F(KafFileTest, TheNameBoxesEditTheNameBeforeSavingOrLoading)
{
    Start();
    constexpr uint8_t kW = 0x11, kK = 0x25;
    std::strcpy(gKAFName, "OLD");
    MakeFrames(2, 1);
    // Two backspaces and "wk" (typed without Shift): saved as Owk.KAF.
    Queue({kBackspace, kBackspace, kW, kK, kEnter});
    EXPECT_TRUE(SaveAs());
    EXPECT_STREQ(gKAFName, "Owk");
    EXPECT_EQ(Listing(), "Owk.KAF");

    MakeFrames(0, 0);
    std::strcpy(gKAFName, "OTHER");
    Queue({kEsc});  // cancelled: loads the name as it was
    EXPECT_FALSE(LoadAs());
    EXPECT_EQ(Message(), "File OTHER.KAF cannot be open");

    std::strcpy(gKAFName, "O");
    Queue({kW, kK, kEnter});
    EXPECT_TRUE(LoadAs());
    EXPECT_STREQ(gKAFName, "Owk");
    EXPECT_EQ(gKAF->nFrames, 2);
}

}  // namespace
