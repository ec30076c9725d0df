// rff: entries added, extracted and removed through the editor's reader and
// the archive writer, in plain and scrambled archives; a damaged archive is
// refused and left as it was.
#include <gtest/gtest.h>

#include "kaftool_fixture.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "rffwriter/rffwriter.h"

namespace {

using namespace kaftest;

// Byte i is i * 7 + seed, cut to 8 bits: seed 1 gives 1, 8, 15 and so on. As 7 is odd, 256 bytes
// in a row take every value, zero included, so the longer patterns would expose code that treats
// entry data as a terminated string.
std::vector<uint8_t> Pattern(size_t n, int seed)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; i++)
        bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    return bytes;
}

// The parameter is the archive version, so a test of this fixture runs once for the plain and once
// for the scrambled form.
class RffTest : public KaftoolTest, public ::testing::WithParamInterface<uint16_t> {
public:
    // An archive of three entries: one with a number, one scrambled.
    void MakeArchive(const fs::path& path, uint16_t version)
    {
        // The order of these entries matters: the tests expect it when they read back, down to
        // `entries[1]` being SHOT.RAW. SHOT stands under two types, so a name alone does not
        // single out an entry.
        RffWriter w;
        w.add("SHOT", "SFX", 40, kDictFlagId, Pattern(30, 1));
        w.add("SHOT", "RAW", 0, kDictFlagCrypt, Pattern(600, 2));
        w.add("NOTE", "TXT", 0, 0, std::string("plain text"));
        ASSERT_TRUE(w.write(path.string(), version));
    }

    // The archive through the editor's reader: name.type, number, flags, data.
    std::vector<std::string> ReadBack(const fs::path& path)
    {
        // The heap is shared by all Resource objects, so it is made once, before the first archive
        // is opened, and kept for later tests.
        if (!Resource::heap)
            Resource::heap = new ZHeap(64 << 20);
        Resource archive;
        archive.Init(path.c_str(), nullptr);
        std::vector<std::string> entries;
        for (int32_t i = 0; i < archive.Count(); i++) {
            DICTNODE* e = archive.Entry(i);
            const char* data = static_cast<const char*>(archive.Load(e));
            // A name of 8 characters or a type of 3 fills its field with no terminator, hence
            // strnlen with the field's size. The data is taken by `e->size` because it may hold
            // zero bytes.
            entries.push_back(std::string(e->name, strnlen(e->name, 8)) + "." +
                              std::string(e->type, strnlen(e->type, 3)) + " " + std::to_string(e->id) + " " +
                              std::to_string(e->flags) + " " + std::string(data, e->size));
        }
        return entries;
    }
};

TEST_P(RffTest, AddExtractAndRemoveRoundTrip)
{
    uint16_t version = GetParam();
    MakeArchive(folder / "GAME.RFF", version);
    std::string original = ReadFile(folder / "GAME.RFF");

    // Replacing keeps the entry's number and flags; a new RAW is scrambled
    // like the archive's other RAW entries; the version stays.
    fs::create_directories(folder / "in");
    // The lower case name must still find SHOT.RAW and replace it, rather than add a second entry.
    WriteFile(folder / "in" / "shot.raw", Bytes(Pattern(700, 9)));
    WriteFile(folder / "in" / "BOOM.RAW", Bytes(Pattern(300, 4)));
    WriteFile(folder / "in" / "BOOM.SFX", Bytes(Pattern(26, 5)));
    // The two adds are separate runs on purpose: each run that changes the archive backs up what
    // it found, so GAME.BAK afterwards holds the result of this first one, not the original.
    RunResult add = Kaftool({"rff", "add", "GAME.RFF", "in/shot.raw", "in/BOOM.RAW"});
    ASSERT_EQ(add.status, 0) << add.err;
    ASSERT_EQ(Kaftool({"rff", "add", "GAME.RFF", "in/BOOM.SFX", "--id", "41"}).status, 0);
    // The archive before the last add: SHOT.RAW 100 bytes longer, BOOM.RAW added.
    EXPECT_EQ(ReadFile(folder / "GAME.BAK").size(), original.size() + 100 + 300 + sizeof(RFFDICTENTRY));
    // The version is stored low byte first at offsets 4 and 5. The uint8_t casts keep a byte above
    // 127 from turning negative where char is signed.
    std::string bytes = ReadFile(folder / "GAME.RFF");
    EXPECT_EQ(uint16_t(uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8), version);
    // A replaced entry keeps its place in the order and new ones go to the end. The flags read 1
    // for an entry with a number and 16 for a scrambled one; BOOM.SFX got its 1 through --id.
    EXPECT_EQ(
        ReadBack(folder / "GAME.RFF"),
        (std::vector<std::string>{"SHOT.SFX 40 1 " + Bytes(Pattern(30, 1)), "SHOT.RAW 0 16 " + Bytes(Pattern(700, 9)),
                                  "NOTE.TXT 0 0 plain text", "BOOM.RAW 0 16 " + Bytes(Pattern(300, 4)),
                                  "BOOM.SFX 41 1 " + Bytes(Pattern(26, 5))}));

    // Extracting gives the files back unscrambled: one by name, one by NAME.TYPE.
    RunResult extract = Kaftool({"rff", "extract", "GAME.RFF", "boom", "note.txt", "-d", "out"});
    ASSERT_EQ(extract.status, 0) << extract.err;
    // A name without a type stands for every entry of that name, so "boom" yields two files, and
    // case does not matter.
    EXPECT_EQ(Names(folder / "out"), (std::vector<std::string>{"BOOM.RAW", "BOOM.SFX", "NOTE.TXT"}));
    EXPECT_EQ(ReadFile(folder / "out" / "BOOM.RAW"), Bytes(Pattern(300, 4)));
    EXPECT_EQ(ReadFile(folder / "out" / "NOTE.TXT"), "plain text");

    // Removing what was added gives the original entries back.
    ASSERT_EQ(Kaftool({"rff", "remove", "GAME.RFF", "BOOM"}).status, 0);
    // Only the last part of the path makes the entry's name, so the detour through out/.. still
    // replaces SHOT.RAW and the count stays at three.
    ASSERT_EQ(Kaftool({"rff", "add", "GAME.RFF", "out/../in/shot.raw"}).status, 0);
    std::vector<std::string> entries = ReadBack(folder / "GAME.RFF");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1], "SHOT.RAW 0 16 " + Bytes(Pattern(700, 9)));

    RunResult list = Kaftool({"rff", "list", "GAME.RFF"});
    ASSERT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("entries"), std::string::npos);
    // These texts include the column spacing, so a change of the listing's widths fails here. An
    // entry without a number shows "-", not 0.
    EXPECT_NE(list.out.find("SHOT.SFX             30         40  id"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("SHOT.RAW            700          -  scrambled        20"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("NOTE.TXT             10          -  -                -"), std::string::npos) << list.out;
}

INSTANTIATE_TEST_SUITE_P(PlainAndScrambled, RffTest, ::testing::Values(kRffWriterPlain, kRffWriterScrambled));

using RffRefusalTest = KaftoolTest;

TEST_F(RffRefusalTest, ADamagedArchiveIsRefusedAndLeftAsItWas)
{
    RffWriter w;
    w.add("SHOT", "RAW", 0, 0, Bytes(Pattern(100, 1)));
    // build returns the archive's bytes without writing a file, so each kind of damage can be done
    // to its own copy in memory.
    std::vector<uint8_t> good = w.build(kRffWriterScrambled);
    std::vector<uint8_t> badMagic = good, badVersion = good, cutDictionary = good, dataOutside = good;
    badMagic[0] = 'X';
    // Byte 5 is the high byte of the version, so this changes the major version.
    badVersion[5] = 4;
    // The dictionary closes the file with 48 bytes per entry; 10 bytes fewer leave its only entry
    // incomplete.
    cutDictionary.resize(good.size() - 10);
    // The entry's data offset (dictionary entry bytes 16..19, scrambled with
    // the dictionary) pointed past the end: only the plain form is simple to
    // change, so that one is a plain archive.
    RffWriter plain;
    plain.add("SHOT", "RAW", 0, 0, Bytes(Pattern(100, 1)));
    dataOutside = plain.build(kRffWriterPlain);
    // The dictionary entry starts 48 bytes before the end. Its size field, low byte first, goes
    // from 100 to 0x7FFF, or 32767, far more than the file holds.
    dataOutside[dataOutside.size() - 48 + 20] = 0xFF;  // size 255 + ... beyond the file
    dataOutside[dataOutside.size() - 48 + 21] = 0x7F;
    struct Case {
        // `message` is only the part after "kaftool: A.RFF: ", which the loop puts in front.
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"magic", badMagic, "RFF header corrupted"},
        {"version", badVersion, "Wrong RFF version"},
        {"dictionary", cutDictionary, "RFF dictionary corrupted"},
        {"entry data", dataOutside, "Error loading resource!"},
    };
    WriteFile(folder / "NEW.RAW", "new");
    for (const Case& c : cases) {
        for (const char* command : {"add", "remove", "list"}) {
            // Written anew for each command, so no command sees what an earlier one left.
            WriteFile(folder / "A.RFF", Bytes(c.bytes));
            // The names given are ones a sound archive would accept, NEW.RAW on disk and SHOT in
            // the dictionary, so the damage is the only ground for refusal. list takes no entry,
            // so its last argument is dropped.
            std::vector<std::string> args = {"rff", command, "A.RFF",
                                             std::string(command) == "add" ? "NEW.RAW" : "SHOT"};
            if (std::string(command) == "list")
                args.pop_back();
            RunResult run = Kaftool(args);
            EXPECT_EQ(run.status, 1) << c.name << " " << command;
            EXPECT_EQ(run.err, "kaftool: A.RFF: " + c.message + "\n") << c.name << " " << command;
            EXPECT_EQ(ReadFile(folder / "A.RFF"), Bytes(c.bytes)) << c.name << " " << command;
            // The exact list of names also shows that no backup or temporary file stays behind.
            EXPECT_EQ(Names(folder), (std::vector<std::string>{"A.RFF", "NEW.RAW"})) << c.name << " " << command;
        }
    }
}

TEST_F(RffRefusalTest, EntriesAreNeverExtractedOutsideTheFolder)
{
    RffWriter w;
    // The writer takes these names as they are, so the check under test is the one made on
    // extracting. The second has no type, and so no dot in its message.
    w.add("../UP", "TXT", 0, 0, std::string("up"));
    w.add("A/B", "", 0, 0, std::string("down"));
    w.add("FINE", "TXT", 0, 0, std::string("fine"));
    ASSERT_TRUE(w.write((folder / "A.RFF").string()));
    RunResult run = Kaftool({"rff", "extract", "A.RFF", "-d", "out"});
    // An entry that is refused does not stop the others: FINE.TXT is still written, yet the status
    // is 1.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kaftool: A.RFF: entry \"../UP.TXT\" is not a file name; not extracted\n"
                       "kaftool: A.RFF: entry \"A/B\" is not a file name; not extracted\n");
    // Written as named, the first entry would have landed here, beside A.RFF.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"A.RFF", "out"}));
    EXPECT_EQ(Names(folder / "out"), (std::vector<std::string>{"FINE.TXT"}));
}

TEST_F(RffRefusalTest, MissingEntriesAndUnfitNamesChangeNothing)
{
    RffWriter w;
    w.add("SHOT", "RAW", 0, 0, Bytes(Pattern(10, 1)));
    ASSERT_TRUE(w.write((folder / "A.RFF").string()));
    std::string before = ReadFile(folder / "A.RFF");
    WriteFile(folder / "LONGERNAME.RAW", "x");

    // SHOT exists and GONE.RAW does not. One missing name cancels the whole removal, so SHOT must
    // still be there in the comparison with `before`.
    RunResult remove = Kaftool({"rff", "remove", "A.RFF", "SHOT", "GONE.RAW"});
    EXPECT_EQ(remove.status, 1);
    EXPECT_EQ(remove.err, "kaftool: A.RFF: no entry GONE.RAW\n");
    RunResult add = Kaftool({"rff", "add", "A.RFF", "LONGERNAME.RAW"});
    EXPECT_EQ(add.status, 1);
    EXPECT_NE(add.err.find("kaftool: LONGERNAME.RAW: an entry's name is at most 8 characters"), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "A.RFF"), before);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"A.RFF", "LONGERNAME.RAW"}));

    // A new archive is made by adding to a name that is not there yet.
    ASSERT_EQ(Kaftool({"rff", "add", "NEW.RFF", "LONGERNAME.RAW"}).status, 1);
    EXPECT_FALSE(fs::exists(folder / "NEW.RFF"));
    WriteFile(folder / "X.RAW", "x");
    ASSERT_EQ(Kaftool({"rff", "add", "NEW.RFF", "X.RAW"}).status, 0);
    // There was no earlier archive to keep, so no backup is made.
    EXPECT_FALSE(fs::exists(folder / "NEW.BAK"));
    EXPECT_NE(Kaftool({"rff", "list", "NEW.RFF"}).out.find("X.RAW"), std::string::npos);
}

}  // namespace
