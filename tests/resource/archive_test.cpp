/*
 * Checks how an archive and the loose files beside it become one dictionary: RffWriter builds
 * small archives, Resource::Init opens them, and Lookup and Load read the entries back. For the
 * damage tests an image is built in memory, patched at fixed offsets and then saved, so the faulty
 * bytes pass through the ordinary opening and loading code. Init has to run before a lookup, and
 * the nodes found are used while their Resource is still in scope. The heap, the scratch folder
 * and the final check of the purge list come from the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "resource_fixture.h"
#include "rffwriter/rffwriter.h"
#include "services/debug.h"

namespace {

using ArchiveTest = ResourceTest;

// Name and type fields have a fixed width and no terminator when full, as with an eight-letter
// name, so the length search stops at n.
std::string fieldText(const char* field, size_t n)
{
    return std::string(field, strnlen(field, n));
}

// Copies the bytes at once, because a loaded but unlocked entry can be evicted by a later
// allocation. The length comes from node->size, as the data carry no terminator. The node must not
// be null.
std::string loadText(Resource& res, DICTNODE* node)
{
    const char* p = static_cast<const char*>(res.Load(node));
    return std::string(p, p + node->size);
}

// Patches a 32-bit little-endian field of an archive image.
void put32(std::vector<uint8_t>& image, size_t at, int32_t value)
{
    // memcpy accepts an address of any alignment but keeps the host's byte order, so the field is
    // little-endian on a little-endian host. The four bytes from at must lie inside the image;
    // nothing checks it here.
    memcpy(image.data() + at, &value, 4);
}

int32_t get32(const std::vector<uint8_t>& image, size_t at)
{
    int32_t value;
    memcpy(&value, image.data() + at, 4);
    return value;
}

// Name, id and contents share the number i, so a lookup by either key can be checked against the
// expected text. Names stay within eight characters up to ITEM9999.
RffWriter entries(int n)
{
    RffWriter w;
    for (int i = 0; i < n; i++)
        w.add("ITEM" + std::to_string(i), "DAT", i, kDictFlagId, "data" + std::to_string(i));
    return w;
}

TEST_F(ArchiveTest, DictionaryIsSizedToMoreThanTwiceTheCount)
{
    struct Case {
        int entries;
        int32_t buffSize;
    };
    // The size is the smallest power of two above twice the count: 7 entries need more than 14 and
    // get 16, while 8 need more than 16 and get 32. An empty dictionary is the exception and
    // starts at 16.
    const Case cases[] = {{0, 16}, {1, 4}, {5, 16}, {7, 16}, {8, 32}, {16, 64}, {40, 128}};
    for (const Case& c : cases) {
        ASSERT_TRUE(entries(c.entries).write(path("T.RFF")));
        Resource res;
        res.Init(path("T.RFF").c_str(), nullptr);
        EXPECT_EQ(res.Count(), c.entries);
        EXPECT_EQ(res.BuffSize(), c.buffSize) << c.entries << " entries";
        for (int i = 0; i < c.entries; i++) {
            std::string name = "ITEM" + std::to_string(i);
            DICTNODE* byName = res.Lookup(name.c_str(), "DAT");
            ASSERT_NE(byName, nullptr) << name;
            EXPECT_EQ(res.Lookup(uint32_t(i), "DAT"), byName);
            EXPECT_EQ(loadText(res, byName), "data" + std::to_string(i));
        }
    }
}

TEST_F(ArchiveTest, MissingArchiveGivesAnEmptyDictionaryThatTakesLooseFiles)
{
    writeFile("NOTES.TXT", "loose");
    Resource res;
    res.Init(path("NOSUCH.RFF").c_str(), path("*.*").c_str());
    EXPECT_EQ(res.BuffSize(), 16);
    EXPECT_EQ(res.Count(), 1);
    DICTNODE* node = res.Lookup("NOTES", "TXT");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->flags, kDictFlagExternal);
    EXPECT_EQ(loadText(res, node), "loose");

    Resource none;
    none.Init(nullptr, nullptr);
    EXPECT_EQ(none.BuffSize(), 16);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Lookup("NOTES", "TXT"), nullptr);
}

TEST_F(ArchiveTest, NinthLooseFileGrowsTheDictionaryOnce)
{
    for (int i = 0; i < 9; i++)
        writeFile(std::string("F").append(std::to_string(i)) + ".DAT", std::string(i + 1, 'x'));
    std::string log = path("trace.log");
    setenv("DEBUG", log.c_str(), 1);
    debugReset();
    {
        Resource res;
        res.Init(nullptr, path("*.DAT").c_str());
        EXPECT_EQ(res.Count(), 9);
        // From 16 slots, eight files bring twice the count to 16. The ninth would make it 18, so
        // the dictionary doubles to 32.
        EXPECT_EQ(res.BuffSize(), 32);
        for (int i = 0; i < 9; i++) {
            DICTNODE* node = res.Lookup(("F" + std::to_string(i)).c_str(), "DAT");
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->size, i + 1);
        }
    }
    unsetenv("DEBUG");
    debugReset();

    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::string trace = text.str();
    const std::string line = "Expanding dictionary to 32 entries and rehashing\n";
    size_t at = trace.find(line);
    // Has to stop the test on failure: if at were npos, at + 1 would wrap to 0 and the search for
    // a second expansion would start from the beginning.
    ASSERT_NE(at, std::string::npos) << trace;
    EXPECT_EQ(trace.find("Expanding dictionary", at + 1), std::string::npos) << trace;
}

TEST_F(ArchiveTest, LookupsAreBlindToCaseAndCutNamesAt8)
{
    RffWriter w;
    w.add("GAMMA", "DAT", 0, 0, "gamma");
    w.add("LONGNAME", "PAL", 0, 0, "long");
    w.add("SHADE", "TLU", 3, kDictFlagId, "shade");
    ASSERT_TRUE(w.write(path("A.RFF")));
    Resource res;
    res.Init(path("A.RFF").c_str(), nullptr);

    DICTNODE* gamma = res.Lookup("gamma", "DAT");
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(res.Lookup("Gamma", "dat"), gamma);
    EXPECT_EQ(fieldText(gamma->name, 8), "GAMMA");

    // LongName9 is cut to LONGNAME, and in the next lookup PALETTE is cut to PAL. A shorter key
    // such as LONGNAM is not matched as a prefix and finds nothing.
    DICTNODE* longName = res.Lookup("LongName9", "PAL");
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(res.Lookup("LONGNAMEXYZ", "PALETTE"), longName);
    EXPECT_EQ(res.Lookup("LONGNAM", "PAL"), nullptr);

    EXPECT_NE(res.Lookup(3u, "tlu"), nullptr);
    EXPECT_EQ(res.Lookup(3u, "TL"), nullptr);
    EXPECT_EQ(res.Lookup(4u, "TLU"), nullptr);
    EXPECT_EQ(res.Lookup("GAMMA", "PAL"), nullptr);
    // The probe itself takes the text as given: entries are upper case.
    EXPECT_EQ(*res.Probe("gamma", "DAT"), nullptr);
    EXPECT_EQ(*res.Probe("GAMMA", "DAT"), gamma);
}

TEST_F(ArchiveTest, LooseFileReplacesTheEntryAndKeepsNumberAndFlags)
{
    RffWriter w;
    w.add("WATER", "PAL", 7, kDictFlagId | kDictFlagCrypt, std::vector<uint8_t>(300, 0x55));
    w.add("SKY", "PAL", 8, kDictFlagId, "sky");
    ASSERT_TRUE(w.write(path("GLOOM.RFF")));
    writeFile("water.pal", "loose water bytes");  // lower case on disk
    writeFile("README", "no extension");
    writeFile("LONGERNAME.PAL", "skipped");
    writeFile("X.PALS", "skipped");
    writeFile(".hidden", "skipped");

    Resource res;
    // The file on disk is GLOOM.RFF, so opening the archive must ignore case too.
    res.Init(path("gloom.rff").c_str(), path("*.*").c_str());
    EXPECT_EQ(res.Count(), 4);  // WATER, SKY, GLOOM.RFF itself, README

    DICTNODE* water = res.Lookup("WATER", "PAL");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(res.Lookup(7u, "PAL"), water);
    EXPECT_EQ(water->flags, kDictFlagId | kDictFlagCrypt | kDictFlagExternal);
    EXPECT_EQ(water->id, 7u);
    EXPECT_EQ(fieldText(water->name, 8), "WATER");
    // Used as it lies on disk, flag 16 or not.
    EXPECT_EQ(loadText(res, water), "loose water bytes");

    DICTNODE* readme = res.Lookup("readme", "");
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(fieldText(readme->type, 3), "");
    EXPECT_EQ(loadText(res, readme), "no extension");

    // LONGERNA and X with type PAL are what cutting the file names would have produced. Finding
    // neither shows that overlong file names are skipped, unlike overlong lookup keys, which are
    // cut.
    EXPECT_EQ(res.Lookup("LONGERNA", "PAL"), nullptr);
    EXPECT_EQ(res.Lookup("X", "PAL"), nullptr);
    EXPECT_EQ(loadText(res, res.Lookup("SKY", "PAL")), "sky");
}

TEST_F(ArchiveTest, VersionHighByteChoosesPlainOrScrambledDictionary)
{
    struct Case {
        uint16_t version;
        bool accepted;
    };
    const Case cases[] = {
        {0x0200, true}, {0x0201, true}, {0x0300, true}, {0x03FF, true}, {0x0100, false}, {0x0400, false},
    };
    for (const Case& c : cases) {
        RffWriter w;
        w.add("ONE", "DAT", 11, kDictFlagId, "first");
        w.add("TWO", "DAT", 12, kDictFlagId, "second");
        std::string file = path("V.RFF");
        ASSERT_TRUE(w.write(file, c.version));
        if (!c.accepted) {
            EXPECT_FATAL(
                {
                    Resource res;
                    res.Init(file.c_str(), nullptr);
                },
                "Wrong RFF version");
            continue;
        }
        Resource res;
        res.Init(file.c_str(), nullptr);
        ASSERT_EQ(res.Count(), 2) << std::hex << c.version;
        EXPECT_EQ(loadText(res, res.Lookup("TWO", "DAT")), "second");
        EXPECT_EQ(res.Lookup(11u, "DAT"), res.Lookup("ONE", "DAT"));
    }
}

TEST_F(ArchiveTest, ScrambledDictionaryIsNotPlainOnDisk)
{
    RffWriter w;
    w.add("SECRET", "DAT", 0, 0, "x");
    std::vector<uint8_t> plain = w.build(kRffWriterPlain);
    std::vector<uint8_t> scrambled = w.build(kRffWriterScrambled);
    // The memcmp below reads plain.size() bytes of both images, so the lengths must match first.
    // Scrambling changes bytes, not their number.
    ASSERT_EQ(plain.size(), scrambled.size());
    // The first 32 bytes are the header, where the different versions alone would make the images
    // unequal. The comparison therefore starts behind it.
    EXPECT_NE(memcmp(plain.data() + 32, scrambled.data() + 32, plain.size() - 32), 0);
    EXPECT_NE(std::string(plain.begin(), plain.end()).find("SECRET"), std::string::npos);
    EXPECT_EQ(std::string(scrambled.begin(), scrambled.end()).find("SECRET"), std::string::npos);
}

TEST_F(ArchiveTest, LaterDuplicateWins)
{
    RffWriter w;
    w.add("DUP", "DAT", 5, kDictFlagId, "older");
    w.add("DUP", "DAT", 5, kDictFlagId, "newer");
    ASSERT_TRUE(w.write(path("D.RFF")));
    Resource res;
    res.Init(path("D.RFF").c_str(), nullptr);
    EXPECT_EQ(loadText(res, res.Lookup("DUP", "DAT")), "newer");
    EXPECT_EQ(loadText(res, res.Lookup(5u, "DAT")), "newer");
    // Entries are numbered from 0 in the order they were added, so Entry(1) is the newer one, and
    // both the name and the id must lead to it.
    EXPECT_EQ(res.Lookup("DUP", "DAT"), res.Entry(1));
}

TEST_F(ArchiveTest, InitLocksThenLoadsFlaggedEntries)
{
    RffWriter w;
    w.add("LOADED", "DAT", 0, kDictFlagPreload, "l");
    w.add("LOCKED", "DAT", 0, kDictFlagPrelock, "k");
    w.add("PLAIN", "DAT", 0, 0, "p");
    ASSERT_TRUE(w.write(path("P.RFF")));
    Resource res;
    res.Init(path("P.RFF").c_str(), nullptr);
    DICTNODE* loaded = res.Lookup("LOADED", "DAT");
    DICTNODE* locked = res.Lookup("LOCKED", "DAT");
    EXPECT_NE(loaded->ptr, nullptr);
    EXPECT_EQ(loaded->lockCount, 0u);
    // The purge list is circular, so with a single node on it the head's next and prev both point
    // to that node. This also shows that the locked entry is not on the list.
    EXPECT_EQ(Resource::purgeHead.next, loaded);
    EXPECT_EQ(Resource::purgeHead.prev, loaded);
    EXPECT_NE(locked->ptr, nullptr);
    EXPECT_EQ(locked->lockCount, 1u);
    EXPECT_EQ(res.Lookup("PLAIN", "DAT")->ptr, nullptr);
}

TEST_F(ArchiveTest, StoredExternalFlagIsIgnored)
{
    // A stored flag 2 must not make the archive read a loose file.
    RffWriter w;
    w.add("NOTES", "TXT", 0, kDictFlagExternal, "archive");
    ASSERT_TRUE(w.write(path("E.RFF")));
    writeFile("other.txt", "loose");
    Resource res;
    res.Init(path("E.RFF").c_str(), nullptr);
    DICTNODE* node = res.Lookup("NOTES", "TXT");
    EXPECT_EQ(node->flags, 0);
    EXPECT_EQ(loadText(res, node), "archive");
}

// ---- damaged archives ---------------------------------------------------------------

std::vector<uint8_t> sampleImage()
{
    RffWriter w;
    w.add("ONE", "DAT", 1, kDictFlagId, "first entry");
    w.add("TWO", "DAT", 2, kDictFlagId, "second entry");
    return w.build();
}

TEST_F(ArchiveTest, DamagedHeadersAndDictionariesAreFatal)
{
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        const char* message;
    };
    // Two cases aim at 32-bit overflow: 0x7FFFFFFF records of 48 bytes wrap to -48, and 0x7FFFFFF0
    // plus the 96 bytes of two records turns negative. Either result would pass a plain comparison
    // with the file length. The 20-byte file is shorter than the 32-byte header.
    const Case cases[] = {
        {"short file", [](std::vector<uint8_t>& v) { v.resize(20); }, "RFF header corrupted"},
        {"wrong magic", [](std::vector<uint8_t>& v) { v[3] = 0; }, "RFF header corrupted"},
        {"negative count", [](std::vector<uint8_t>& v) { put32(v, 12, -1); }, "RFF dictionary corrupted"},
        {"count past the end", [](std::vector<uint8_t>& v) { put32(v, 12, 3); }, "RFF dictionary corrupted"},
        {"count overflowing the index", [](std::vector<uint8_t>& v) { put32(v, 12, 0x7FFFFFFF); },
         "RFF dictionary corrupted"},
        {"offset past the end", [](std::vector<uint8_t>& v) { put32(v, 8, int32_t(v.size())); },
         "RFF dictionary corrupted"},
        {"negative offset", [](std::vector<uint8_t>& v) { put32(v, 8, -48); }, "RFF dictionary corrupted"},
        {"huge offset", [](std::vector<uint8_t>& v) { put32(v, 8, 0x7FFFFFF0); }, "RFF dictionary corrupted"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = sampleImage();
        c.damage(image);
        writeFile("BAD.RFF", image);
        std::string file = path("BAD.RFF");
        EXPECT_FATAL(
            {
                Resource res;
                res.Init(file.c_str(), nullptr);
            },
            c.message)
            << c.what;
    }
}

TEST_F(ArchiveTest, EntriesReachingOutsideTheFileFailWhenLoaded)
{
    struct Case {
        const char* what;
        int32_t offset;  // relative: values below 0 count from the file's end
        int32_t size;
    };
    // The last pair adds up to -32 in 32 bits, so a check of the sum against the file length would
    // let it through.
    const Case cases[] = {
        {"size past the end", 32, 100000},
        {"negative size", 32, -1},
        {"negative offset", -100, 4},
        {"offset at the end", 0, 1},
        {"offset and size overflowing", 0x7FFFFFF0, 0x7FFFFFF0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = sampleImage();
        // Header offset 8 holds the position of the dictionary. Skipping one 48-byte record
        // reaches TWO, whose data offset is at 16 and size at 20 within the record; ONE stays
        // intact.
        size_t dict = size_t(get32(image, 8));
        // A case value of 0 is replaced by the image length, the first offset with no byte behind
        // it. Other values are stored unchanged, so -100 goes in as a negative offset.
        int32_t offset = c.offset == 0 ? int32_t(image.size()) : c.offset;
        put32(image, dict + 48 + 16, offset);
        put32(image, dict + 48 + 20, c.size);
        writeFile("BAD.RFF", image);
        // In the first block below, abort() ends the run without the expected message, so a
        // failure to open the archive or to load ONE is not taken for the error under test.
        std::string file = path("BAD.RFF");
        // The dictionary itself is sound: the archive opens.
        EXPECT_FATAL(
            {
                Resource res;
                res.Init(file.c_str(), nullptr);
                if (res.Count() != 2 || !res.Load(res.Lookup("ONE", "DAT")))
                    abort();
                res.Load(res.Lookup("TWO", "DAT"));
            },
            "Error loading resource!")
            << c.what;
        EXPECT_FATAL(
            {
                Resource res;
                res.Init(file.c_str(), nullptr);
                res.Lock(res.Lookup("TWO", "DAT"));
            },
            "Error loading resource!")
            << c.what;
    }
}

}  // namespace
