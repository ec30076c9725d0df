// Animation files: disk names, the checks of a file image, saving with a
// backup through a temporary file, failed saves that keep the old file and
// the unsaved changes, loading and refusing damaged files, and the name
// boxes and the "Save Changes?" question.
#include <signal.h>
#include <sys/resource.h>

#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/animation_file.h"
#include "editor/kaffile.h"
#include "editor/recovery.h"
#include "gui/file_box.h"
#include "files_fixture.h"

using namespace filestest;

namespace {

using KafFileTest = FilesTest;

// A record image of n frames with a mark in each frame's trigger.
std::string Image(int32_t nFrames, uint16_t version = 0x0200, int32_t ticksPerFrame = 5)
{
    // The length follows from the count: Image(3) has 36 + 3 x 204 = 648 bytes. Fields that are
    // not set below, such as the duration at offset 16, stay zero.
    std::string bytes(kKafHeaderSize + nFrames * sizeof(FRAMEINFO), '\0');
    std::memcpy(bytes.data(), "KAF\x1A", 4);
    std::memcpy(bytes.data() + 4, &version, 2);
    std::memcpy(bytes.data() + 8, &nFrames, 4);
    std::memcpy(bytes.data() + 12, &ticksPerFrame, 4);
    // The trigger is the first field of a frame, so the mark goes to the frame's own offset: frame
    // 2 starts at 36 + 2 x 204 = 444 and gets 102.
    for (int32_t i = 0; i < nFrames; ++i) {
        int32_t trigger = 100 + i;
        std::memcpy(bytes.data() + kKafHeaderSize + i * sizeof(FRAMEINFO), &trigger, 4);
    }
    return bytes;
}

// Sets the count and one mark per frame, straight in the record. Other fields keep what they held,
// frames from n on are left alone, and the document does not learn of the change, so tests that
// need unsaved changes call markModified themselves. n may not exceed kMaxFrames.
void MakeFrames(int32_t n, int32_t mark)
{
    Record().nFrames = n;
    for (int32_t i = 0; i < n; ++i)
        Record().frames[i].triggerId = mark + i;
}

TEST(KafDiskName, ReplacesOrAddsTheExtensionWithinTheBuffer)
{
    // The limit is 127 characters with the extension: 123 + 4 = 127 still fits, 124 + 4 = 128 does
    // not. A typed extension is taken off before the new one is measured, so 125 letters and ".K"
    // count as 125 + 4 = 129. A dot in a folder's name, as in "ANIM.V2/TEST", does not start an
    // extension.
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
        // After a refusal the buffer is not compared, so callers may rely on the return value but
        // not on what the buffer then holds.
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
    // A count of -1 has to be refused as it stands; turned into a size it would give 36 - 204,
    // less than nothing, which any file length seems to satisfy.
    n = -1;
    std::memcpy(negativeFrames.data() + 8, &n, 4);
    // Three whole frames take 648 bytes; with 647 the last frame is incomplete, and the image is
    // refused rather than loaded with two frames.
    std::string cutFrame = Image(3);
    cutFrame.resize(cutFrame.size() - 1);
    // The product is 3221225472, past the largest signed 32-bit value of 2147483647. A single
    // frame of 2^30 ticks stays below it, which is why "a long frame" passes in the table.
    std::string endless = Image(3, 0x0200, 1 << 30);  // 3 x 2^30 ticks
    // Ten bytes reach past the version but not to the end of the 36-byte header. The image is
    // still accepted, so the version has to be looked at before the header's length is held
    // against the file.
    std::string otherVersionShort = Image(0, 0x0100).substr(0, 10);
    // Corrupted means the signature is absent or wrong, Damaged that the signature is right but
    // the sizes or counts do not hold. Extra bytes after the last frame are accepted as long as
    // the whole image fits the record: 36 + 1024 x 204 = 208932 bytes pass, one more does not.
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
        // The length is passed on its own because the images contain zero bytes and the check must
        // not read past the end it is given.
        EXPECT_EQ(kafCheckImage(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.result);
    }
    // Sizes outside the record are judged without the bytes.
    EXPECT_EQ(kafCheckImage(nullptr, 3), KafFileCheck::Corrupted);
    // The size has to stay 64 bits wide: 2^40 cut to 32 bits is 0, which would be reported as
    // Corrupted, like an empty file. The null pointer shows that the size is judged before a byte
    // is read.
    EXPECT_EQ(kafCheckImage(nullptr, int64_t(1) << 40), KafFileCheck::Damaged);
}

// Three saves in a row follow the backup along: each save that finds a file moves the previous
// contents to TEST.BAK, so there is one generation of backup and no temporary file in the listing.
TEST_F(KafFileTest, SaveWritesTheKafNameKeepsTheTypedNameAndBacksUp)
{
    std::strcpy(editor.document.nameBuffer(), "TEST.ANM");
    MakeFrames(2, 10);
    Record().duration = 999;  // set again by the save
    editor.document.markModified();
    EXPECT_TRUE(SaveKAF(editor));
    EXPECT_FALSE(editor.document.isModified());
    EXPECT_EQ(Message(), "KAF saved.");
    EXPECT_STREQ(editor.document.name(), "TEST.ANM");
    EXPECT_EQ(Listing(), "TEST.KAF");
    std::string first = ReadFile("TEST.KAF");
    ASSERT_EQ(first.size(), 36u + 2 * 204);
    EXPECT_EQ(first.substr(0, 4), "KAF\x1A");
    int32_t duration;
    std::memcpy(&duration, first.data() + 16, 4);
    // Two frames at the default 5 ticks each give 10, in place of the 999 set above: the save
    // works the duration out from the frames.
    EXPECT_EQ(duration, 10);

    MakeFrames(3, 20);
    EXPECT_TRUE(SaveKAF(editor));
    EXPECT_EQ(Listing(), "TEST.BAK TEST.KAF");
    EXPECT_EQ(ReadFile("TEST.BAK"), first);
    std::string second = ReadFile("TEST.KAF");
    EXPECT_EQ(second.size(), 36u + 3 * 204);

    // An animation without frames is still saved, as a bare header of 36 bytes, and the backup
    // moves on to the second file; the first one is gone by then.
    MakeFrames(0, 0);
    EXPECT_TRUE(SaveKAF(editor));
    EXPECT_EQ(Listing(), "TEST.BAK TEST.KAF");
    EXPECT_EQ(ReadFile("TEST.BAK"), second);
    EXPECT_EQ(ReadFile("TEST.KAF").size(), 36u);

    // Saved as a new file, with the permissions files usually get.
    struct stat st;
    ASSERT_EQ(stat("TEST.KAF", &st), 0);
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the file must have mode 0644; the 0600 that mkstemp gives a temporary file would fail
    // here.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// The fixture is built anew for each test, so the document has no name yet and the disk name is
// the extension alone. The save also goes ahead without unsaved changes.
TEST_F(KafFileTest, AnEmptyNameSavesDotKaf)
{
    EXPECT_TRUE(SaveKAF(editor));
    EXPECT_EQ(Listing(), ".KAF");
}

TEST_F(KafFileTest, SavedFilesLoadBackWithTheirReservedBytes)
{
    std::strcpy(editor.document.nameBuffer(), "ROUND");
    MakeFrames(5, 40);
    Record().ticksPerFrame = 7;
    Record().originX = 12;
    Record().originY = 34;
    Record().reserved1[0] = 0xAB;
    Record().reserved2[7] = 0xCD;
    Record().frames[4].layers[7].angle = 1234;
    ASSERT_TRUE(SaveKAF(editor));
    std::string saved = ReadFile("ROUND.KAF");

    // Wipes the record first, so that the values checked after the load can only come from the
    // file.
    Record().ResetHeader(0, 0);
    Record().ClearFrames();
    editor.document.markModified();
    EXPECT_TRUE(LoadKAF(editor));
    EXPECT_FALSE(editor.document.isModified());
    EXPECT_EQ(Message(), "File ROUND.KAF has been loaded");
    EXPECT_EQ(Record().nFrames, 5);
    EXPECT_EQ(Record().ticksPerFrame, 7);
    EXPECT_EQ(Record().frames[4].triggerId, 44);
    EXPECT_EQ(Record().frames[4].layers[7].angle, 1234);
    ASSERT_TRUE(SaveKAF(editor));
    // Comparing the whole file also covers fields that have no check of their own above, among
    // them the marks in both reserved areas.
    EXPECT_EQ(ReadFile("ROUND.KAF"), saved);
}

TEST_F(KafFileTest, AFailedSaveKeepsTheOldFileAndTheChanges)
{
    std::strcpy(editor.document.nameBuffer(), "KEEP");
    MakeFrames(1, 1);
    ASSERT_TRUE(SaveKAF(editor));
    std::string old = ReadFile("KEEP.KAF");

    // The disk fills up while the new file is written.
    MakeFrames(40, 2);
    editor.document.markModified();
    // The limit is 1000 bytes and 40 frames need 36 + 40 x 204 = 8196, so the write fails partway.
    // The hard limit keeps its old value, because an ordinary process that lowers it cannot raise
    // it again.
    struct rlimit limit, small = {1000, 0};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    small.rlim_max = limit.rlim_max;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error instead,
    // and the save gets to report "File too large".
    sighandler_t oldSignal = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and the checks wait until the limit and the signal are restored, since
    // the limit would also apply to test output that goes to a file.
    bool saved = SaveKAF(editor);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Message(), "Error writing KAF file: File too large");
    EXPECT_TRUE(editor.document.isModified());
    EXPECT_EQ(Listing(), "KEEP.KAF");  // no backup made, no temporary file left
    EXPECT_EQ(ReadFile("KEEP.KAF"), old);

    // A folder that does not exist.
    std::strcpy(editor.document.nameBuffer(), "NOWHERE/KEEP");
    EXPECT_FALSE(SaveKAF(editor));
    EXPECT_EQ(Message(), "Error creating KAF file: No such file or directory");
    EXPECT_TRUE(editor.document.isModified());

    // A folder of the name is not moved aside.
    std::filesystem::create_directory("DIR.KAF");
    std::strcpy(editor.document.nameBuffer(), "DIR");
    EXPECT_FALSE(SaveKAF(editor));
    EXPECT_EQ(Message(), "Error creating KAF file: Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory("DIR.KAF"));
    std::filesystem::remove("DIR.KAF");

    // A backup name that is a folder: the reason is the backup's.
    ASSERT_TRUE(SaveKAF(editor));  // DIR.KAF, now that the folder is gone
    std::filesystem::create_directory("DIR.BAK");
    editor.document.markModified();
    EXPECT_FALSE(SaveKAF(editor));
    EXPECT_EQ(Message(), "Error creating KAF file: Is a directory");
    std::filesystem::remove("DIR.BAK");
    std::filesystem::remove("DIR.KAF");

    // A name that does not fit once ".KAF" is added.
    std::memset(editor.document.nameBuffer(), 'a', 125);
    editor.document.nameBuffer()[125] = '\0';
    EXPECT_FALSE(SaveKAF(editor));
    EXPECT_EQ(Message(), "File name " + std::string(125, 'a') + " is too long");
    EXPECT_TRUE(editor.document.isModified());
    // The listing is taken after the whole series of failures, so a temporary file left by any of
    // them would show up here.
    EXPECT_EQ(Listing(), "KEEP.KAF");
}

// Two editors on one file: a save asks before it replaces a file that
// another writer changed since this editor loaded or saved it.
TEST_F(KafFileTest, ASaveAsksBeforeReplacingAFileChangedOnDisk)
{
    Start();
    const std::string mine = Image(1), theirs = Image(5);
    // An empty key list means that the save must finish without a question. Only Y replaces the
    // file; N and Esc both give up the save.
    struct Case {
        const char* what;
        bool existsAtLoad;
        const char* change;  // "replace" (a save by rename), "in place", "create", "delete", ""
        std::initializer_list<uint8_t> keys;
        bool saved;
    } cases[] = {
        {"replaced, No", true, "replace", {kKeyN}, false},
        {"replaced, Esc", true, "replace", {kKeyEsc}, false},
        {"replaced, Yes", true, "replace", {kKeyY}, true},
        {"written in place, No", true, "in place", {kKeyN}, false},
        {"made under a new animation's name, No", false, "create", {kKeyN}, false},
        {"removed: nothing to replace", true, "delete", {}, true},
        {"unchanged", true, "", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("WALK.KAF");
        std::filesystem::remove("WALK.BAK");
        if (c.existsAtLoad)
            WriteFile("WALK.KAF", mine);
        std::snprintf(editor.document.nameBuffer(), kKafNameSize, "%s", "WALK");
        // The load makes the editor remember the state of the file on disk. In the "create" case
        // it fails, and what is remembered is that there was no file, so one that turns up later
        // counts as a change.
        LoadKAF(editor);
        MakeFrames(2, 7);
        editor.document.markModified();
        const std::string change = c.change;
        if (change == "replace" || change == "create") {
            WriteFile("OTHER.TMP", theirs);
            // A rename puts a different file under the name, as another editor's save would; the
            // append below keeps the same file and makes it grow from 240 to 444 bytes. Both have
            // to be noticed.
            std::filesystem::rename("OTHER.TMP", "WALK.KAF");
        } else if (change == "in place") {
            std::ofstream("WALK.KAF", std::ios::binary | std::ios::app) << std::string(204, '\0');
        } else if (change == "delete") {
            std::filesystem::remove("WALK.KAF");
        }
        // Read after the other writer's change: a refused save must leave that writer's contents,
        // not the ones this editor loaded.
        const std::string before = Exists("WALK.KAF") ? ReadFile("WALK.KAF") : "";
        Queue(c.keys);
        EXPECT_EQ(SaveKAF(editor), c.saved);
        // An empty stream shows that the question was asked and took its key; a key left over
        // would also answer a question of the next case.
        EXPECT_TRUE(keyStreamEmpty());
        EXPECT_EQ(editor.document.isModified(), !c.saved);
        if (c.saved) {
            EXPECT_EQ(ReadFile("WALK.KAF").size(), 36u + 2 * 204);
            EXPECT_EQ(Message(), "KAF saved.");
            // Its own save is not a change: the next save asks nothing.
            editor.document.markModified();
            EXPECT_TRUE(SaveKAF(editor));
            EXPECT_TRUE(keyStreamEmpty());
        } else {
            EXPECT_EQ(ReadFile("WALK.KAF"), before);
            EXPECT_EQ(Message(), "Not saved: WALK.KAF changed on disk; your changes are kept.");
            // Answering No does not accept the other file as known. If it did, the next save would
            // replace it without asking.
            EXPECT_TRUE(kafFileChangedOnDisk(editor));
            // Asked again at the next save: still the other writer's file.
            Queue({kKeyN});
            EXPECT_FALSE(SaveKAF(editor));
            EXPECT_TRUE(keyStreamEmpty());
        }
    }
    // A load takes the file as it is now: nothing to ask.
    LoadKAF(editor);
    EXPECT_FALSE(kafFileChangedOnDisk(editor));
}

TEST_F(KafFileTest, AReadOnlyFileIsRefusedByName)
{
    std::strcpy(editor.document.nameBuffer(), "FIXED");
    MakeFrames(1, 1);
    ASSERT_TRUE(SaveKAF(editor));
    // The second save is there to create FIXED.BAK, so that the test can show that neither file is
    // touched.
    ASSERT_TRUE(SaveKAF(editor));
    std::string kaf = ReadFile("FIXED.KAF"), bak = ReadFile("FIXED.BAK");
    // On Linux a rename needs write permission for the folder, not for the file it replaces. The
    // mode alone would not stop a save by rename, so the save has to look at it.
    chmod("FIXED.KAF", 0444);
    MakeFrames(2, 5);
    editor.document.markModified();
    EXPECT_FALSE(SaveKAF(editor));
    EXPECT_EQ(Message(), "Error creating KAF file: FIXED.KAF is read-only");
    EXPECT_TRUE(editor.document.isModified());
    EXPECT_EQ(ReadFile("FIXED.KAF"), kaf);
    EXPECT_EQ(ReadFile("FIXED.BAK"), bak);
}

TEST_F(KafFileTest, LoadingAMissingFileLeavesAnEmptyAnimation)
{
    MakeFrames(3, 1);
    Record().ticksPerFrame = 9;
    editor.document.markModified();
    std::strcpy(editor.document.nameBuffer(), "MISSING.ANM");
    EXPECT_FALSE(LoadKAF(editor));
    EXPECT_EQ(Message(), "File MISSING.KAF cannot be open");
    EXPECT_EQ(Record().nFrames, 0);
    EXPECT_EQ(Record().ticksPerFrame, 5);
    EXPECT_EQ(Record().originX, gDefaultOriginX);
    EXPECT_EQ(Record().originY, gDefaultOriginY);
    EXPECT_FALSE(editor.document.isModified());
}

// The file is found as walk.kaf, but the message shows the name made from what was typed,
// WALK.KAF.
TEST_F(KafFileTest, FilesAreFoundWhateverTheCaseOfTheirNames)
{
    WriteFile("walk.kaf", Image(2));
    std::strcpy(editor.document.nameBuffer(), "WALK");
    EXPECT_TRUE(LoadKAF(editor));
    EXPECT_EQ(Record().nFrames, 2);
    EXPECT_EQ(Message(), "File WALK.KAF has been loaded");
}

TEST_F(KafFileTest, DamagedFilesAreRefusedWithAMessage)
{
    // The header counts four frames, which need 852 bytes, and the file ends after 748, inside the
    // fourth.
    std::string cut = Image(4).substr(0, 36 + 3 * 204 + 100);
    // A refused file leaves an empty animation, never part of its frames. Version 0300h is
    // different: the load succeeds, yet the animation is empty although the file holds two frames.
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
    std::strcpy(editor.document.nameBuffer(), "BAD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("BAD.KAF", c.bytes);
        // Six marked frames are put in before each load, so whatever a load fails to clear is
        // noticed: frame 2 holds trigger 3 here and must read 0 afterwards.
        MakeFrames(6, 1);
        editor.document.markModified();
        EXPECT_EQ(LoadKAF(editor), c.loaded);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Record().nFrames, c.nFrames);
        EXPECT_EQ(Record().ticksPerFrame, 5);
        EXPECT_FALSE(editor.document.isModified());
        if (c.loaded) {
            EXPECT_EQ(Record().frames[2].triggerId, 0);  // frames past the file's are cleared
        }
    }
    // A folder is not a file.
    std::filesystem::create_directory("DIR.KAF");
    std::strcpy(editor.document.nameBuffer(), "DIR");
    EXPECT_FALSE(LoadKAF(editor));
    EXPECT_EQ(Message(), "File DIR.KAF cannot be open");
}

TEST_F(KafFileTest, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    // Opening a pipe for reading normally blocks until someone opens it for writing, and no one
    // does here. The alarm's signal ends the whole test program, so it is called off right after
    // the load.
    alarm(30);  // a load that waits in open ends the test here
    ASSERT_EQ(mkfifo("PIPE.KAF", 0644), 0);
    std::strcpy(editor.document.nameBuffer(), "PIPE");
    MakeFrames(3, 1);
    editor.document.markModified();
    EXPECT_FALSE(LoadKAF(editor));
    alarm(0);
    EXPECT_EQ(Message(), "File PIPE.KAF cannot be open");
    EXPECT_EQ(editor.document.record().nFrames, 0);
    EXPECT_FALSE(editor.document.isModified());
}

// The name boxes and the question, answered by keys typed ahead.
TEST_F(KafFileTest, SaveChangesAnswers)
{
    Start();
    std::strcpy(editor.document.nameBuffer(), "ASK");
    // Y and Enter both lead on to the Save As box, and only a confirmed box counts as saved; Esc
    // there stops the whole action, as Cancel does. No lets the caller go on with nothing written.
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> keys;
        bool goOn;
        bool saved;
    } cases[] = {
        {"Yes, then the Save As box confirmed", {kKeyY, kKeyEnter}, true, true},
        {"Enter, then the Save As box confirmed", {kKeyEnter, kKeyEnter}, true, true},
        {"Yes, then the Save As box cancelled: nothing written, nothing left", {kKeyY, kKeyEsc}, false, false},
        {"No", {kKeyN}, true, false},
        {"Cancel", {kKeyC}, false, false},
        {"Esc", {kKeyEsc}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the file gone each case starts alike, and Exists below tells whether this case
        // wrote it.
        std::filesystem::remove("ASK.KAF");
        editor.document.markModified();
        Queue(c.keys);
        EXPECT_EQ(ChangeAcknowledge(editor), c.goOn);
        EXPECT_TRUE(keyStreamEmpty());
        EXPECT_EQ(Exists("ASK.KAF"), c.saved);
        // No leaves the document marked as modified: the answer permits the caller to go on but
        // does not itself drop the changes.
        EXPECT_EQ(editor.document.isModified(), !c.saved);
        EXPECT_STREQ(editor.document.name(), "ASK");
    }
}

// Save As onto a file that is not the animation's own asks first; only Y
// replaces it. The name typed ("run") finds RUN.KAF as loading would.
TEST_F(KafFileTest, SaveAsOntoAnotherAnimationAsksFirst)
{
    Start();
    // Four backspaces erase "WALK" and the three letters, typed without Shift, give "run". The
    // last key answers the question about replacing; Enter counts as No there, unlike in the "Save
    // Changes?" question. If the save is refused, the document gets its old name back.
    struct Case {
        const char* what;
        bool walkSaved;  // WALK.KAF, the animation's own file, exists
        std::initializer_list<uint8_t> keys;
        bool saved;
        const char* name;  // the document's name afterwards
    } cases[] = {
        {"Yes",
         false,
         {kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyR, kKeyU, kKeyN, kKeyEnter, kKeyY},
         true,
         "run"},
        {"No",
         false,
         {kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyR, kKeyU, kKeyN, kKeyEnter, kKeyN},
         false,
         "WALK"},
        {"Enter",
         true,
         {kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyR, kKeyU, kKeyN, kKeyEnter, kKeyEnter},
         false,
         "WALK"},
        {"Esc",
         false,
         {kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyR, kKeyU, kKeyN, kKeyEnter, kKeyEsc},
         false,
         "WALK"},
        {"its own file: no question", true, {kKeyEnter}, true, "WALK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("WALK.KAF");
        // A backup left by the "Yes" case would otherwise be taken for one made by the cases after
        // it.
        std::filesystem::remove("RUN.BAK");
        WriteFile("RUN.KAF", Image(3));
        std::strcpy(editor.document.nameBuffer(), "WALK");
        MakeFrames(1, 7);
        if (c.walkSaved) {
            ASSERT_TRUE(SaveKAF(editor));
        }
        editor.document.markModified();
        Queue(c.keys);
        EXPECT_EQ(SaveAs(editor), c.saved);
        EXPECT_TRUE(keyStreamEmpty());
        EXPECT_STREQ(editor.document.name(), c.name);
        EXPECT_EQ(editor.document.isModified(), !c.saved);
        // The last case saves too, but to WALK.KAF, so RUN.KAF must keep its three frames (648
        // bytes). Only under the name "run" does it shrink to the one frame of this animation, 240
        // bytes.
        bool overwritten = c.saved && std::strcmp(c.name, "run") == 0;
        EXPECT_EQ(ReadFile("RUN.KAF").size(), overwritten ? 36u + 204 : 36u + 3 * 204);
        EXPECT_EQ(Exists("RUN.BAK"), overwritten);
        // The save has to go to the file that was found, RUN.KAF; where case matters, a second
        // file beside it would leave two animations that differ only in case.
        EXPECT_FALSE(Exists("run.KAF"));
    }
}

TEST_F(KafFileTest, TheNameBoxesEditTheNameBeforeSavingOrLoading)
{
    Start();
    std::strcpy(editor.document.nameBuffer(), "OLD");
    MakeFrames(2, 1);
    // Two backspaces and "wk" (typed without Shift): saved as Owk.KAF.
    Queue({kKeyBackspace, kKeyBackspace, kKeyW, kKeyK, kKeyEnter});
    EXPECT_TRUE(SaveAs(editor));
    EXPECT_STREQ(editor.document.name(), "Owk");
    EXPECT_EQ(Listing(), "Owk.KAF");

    // The box starts with the document's name and typing adds to its end: "O" and "wk" give "Owk".
    std::strcpy(editor.document.nameBuffer(), "O");
    Queue({kKeyW, kKeyK, kKeyEnter});
    EXPECT_EQ(LoadAs(editor), LoadAsResult::Loaded);
    EXPECT_STREQ(editor.document.name(), "Owk");
    EXPECT_EQ(Record().nFrames, 2);

    std::strcpy(editor.document.nameBuffer(), "MISSING");
    Queue({kKeyEnter});
    EXPECT_EQ(LoadAs(editor), LoadAsResult::Failed);
    EXPECT_EQ(Message(), "File MISSING.KAF cannot be open");
}

// Esc in either box changes nothing: no file, no load, the name, the frames
// and the unsaved changes as they were.
TEST_F(KafFileTest, EscInTheNameBoxesChangesNothing)
{
    Start();
    WriteFile("OTHER.KAF", Image(3));
    // Run once without a name and once with the name of an existing file, where a box that went
    // ahead would overwrite or load OTHER.KAF.
    for (const char* name : {"", "OTHER"}) {
        SCOPED_TRACE(name);
        std::strcpy(editor.document.nameBuffer(), name);
        MakeFrames(2, 50);
        editor.document.markModified();
        const std::string before = ReadFile("OTHER.KAF");

        // The X changes the text in the box before Esc, so an edit that reached the document's
        // name early would be caught by the name check below.
        Queue({kKeyX, kKeyEsc});
        EXPECT_FALSE(SaveAs(editor));
        EXPECT_EQ(Message(), "Not saved.");
        EXPECT_EQ(Listing(), "OTHER.KAF");
        EXPECT_EQ(ReadFile("OTHER.KAF"), before);

        Queue({kKeyX, kKeyEsc});
        EXPECT_EQ(LoadAs(editor), LoadAsResult::Cancelled);
        EXPECT_STREQ(editor.document.name(), name);
        // OTHER.KAF has three frames, so a count of 2 and the mark 50 + 1 show that the record was
        // not loaded over.
        EXPECT_EQ(Record().nFrames, 2);
        EXPECT_EQ(Record().frames[1].triggerId, 51);
        EXPECT_TRUE(editor.document.isModified());
    }
}

// The boxes list the folder's animations, sorted ignoring case; Down and Up
// choose one into the name field, typing goes on from there.
TEST_F(KafFileTest, TheNameBoxesListTheFolderAndChooseFromIt)
{
    Start();
    for (const char* file : {"walk.KAF", "FIRE.KAF", "Run.kaf", "NOTES.TXT"})
        WriteFile(file, Image(1));
    std::filesystem::create_directory("sub");
    WriteFile("sub/JUMP.KAF", Image(4));
    // The last argument is the longest name that is listed. With 8, NOTES.TXT (9 characters) drops
    // out although its pattern is given; with 7 only Run.kaf is left. Patterns match in either
    // case, and names come back without their folder.
    EXPECT_EQ(fileBoxList("", {"*.KAF"}, 127), (std::vector<std::string>{"FIRE.KAF", "Run.kaf", "walk.KAF"}));
    EXPECT_EQ(fileBoxList("sub/", {"*.KAF", "*.TXT"}, 127), (std::vector<std::string>{"JUMP.KAF"}));
    EXPECT_EQ(fileBoxList("", {"*.KAF", "*.TXT"}, 8), (std::vector<std::string>{"FIRE.KAF", "Run.kaf", "walk.KAF"}));
    EXPECT_EQ(fileBoxList("", {"*.KAF"}, 7), std::vector<std::string>{"Run.kaf"});

    // The order is FIRE.KAF, Run.kaf, walk.KAF. The document's name picks the starting entry
    // whatever its case and with or without the extension, so "run" stands on Run.kaf and Down
    // leads to walk.KAF. A choice from a folder keeps the folder in the name, as in
    // "sub/JUMP.KAF".
    struct Case {
        const char* what;
        const char* name;  // the document's name before
        std::initializer_list<uint8_t> keys;
        const char* loaded;
    } cases[] = {
        {"Down from nothing chosen: the first", "NEW", {kKeyDown, kKeyEnter}, "FIRE.KAF"},
        {"Down from the open one: the next", "run", {kKeyDown, kKeyEnter}, "walk.KAF"},
        {"Up past the top stays on it", "RUN.KAF", {kKeyUp, kKeyUp, kKeyUp, kKeyEnter}, "FIRE.KAF"},
        {"chosen, then edited", "NEW", {kKeyDown, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyEnter}, "FIRE."},
        {"in the name's folder", "sub/X", {kKeyDown, kKeyEnter}, "sub/JUMP.KAF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(editor.document.nameBuffer(), c.name);
        Queue(c.keys);
        // Any result but Cancelled will do, since the test is about the name that the keys put
        // into the field.
        EXPECT_NE(LoadAs(editor), LoadAsResult::Cancelled);
        EXPECT_STREQ(editor.document.name(), c.loaded);
    }
}

}  // namespace

namespace {

// The recovery question names the file and the autosave's local time, with
// the day when that was not today.
TEST(RecoveryQuestion, NamesTheFileAndTheTimeOfTheAutosave)
{
    // The question shows local time and the stamps are in UTC. With the zone set to UTC the hours
    // in the text equal those in the stamp on whatever machine runs the test.
    setenv("TZ", "UTC", 1);
    tzset();
    char today[32];
    std::time_t now = std::time(nullptr);
    // Only the date is filled in; the time is plain text in the format. The stamp is thus from
    // today, and the question shows 21:14 without a day or the seconds.
    std::strftime(today, sizeof today, "%Y-%m-%dT21:14:05Z", std::gmtime(&now));
    EXPECT_EQ(recoveryQuestion("FIRE.KAF", today), "Recover unsaved changes of FIRE.KAF from 21:14?");
    EXPECT_EQ(recoveryQuestion("", "2001-03-04T05:06:07Z"),
              "Recover unsaved changes of the unnamed animation from Mar 04 05:06?");
    // A stamp that cannot be read costs only the time: the question is still asked, without
    // "from".
    EXPECT_EQ(recoveryQuestion("FIRE.KAF", "garbled"), "Recover unsaved changes of FIRE.KAF?");
    // The name has 54 characters and is cut at the front to 40: three dots, 33 letters and ".KAF".
    // The end is kept, so the extension stays visible. An empty stamp leaves out the time as well.
    EXPECT_EQ(recoveryQuestion(std::string(50, 'a') + ".KAF", ""),
              "Recover unsaved changes of ..." + std::string(33, 'a') + ".KAF?");
    unsetenv("TZ");
    tzset();
}

}  // namespace
