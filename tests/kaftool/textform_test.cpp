// The JSON text form: every file the editor accepts comes back byte for byte,
// and every error names its frame, layer and field.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "anim/kaf.h"
#include "kaftool/kafjson.h"
#include "kaftool_fixture.h"

namespace {

using kaftest::DemoFolder;
using kaftest::ReadFile;
using nlohmann::json;

// Builds a file image by filling a whole KAF and copying out only the header and the frames in
// use. `change` runs last, over the defaults; the length is taken from nFrames after it, so
// nFrames must stay within the frames array.
std::vector<uint8_t> Image(int nFrames, const std::function<void(KAF&)>& change = nullptr)
{
    // On the heap because the struct has room for the largest animation, 1024 frames. Clearing it
    // first makes every byte not set below zero, padding included, which a comparison byte for
    // byte depends on.
    auto k = std::make_unique<KAF>();
    std::memset(static_cast<void*>(k.get()), 0, sizeof(KAF));
    std::memcpy(k->signature, "KAF\x1A", 4);
    k->version = kKafVersion;
    k->nFrames = nFrames;
    k->ticksPerFrame = 5;
    k->duration = nFrames * 5;
    k->originX = 160;
    k->originY = 199;
    for (int i = 0; i < nFrames; i++) {
        // Only the first layer is filled; the other seven stay empty. Its id runs from 1 to 7 and
        // starts over, so frame 7 has 1 again. It must not be 0, which marks an empty layer. x = i
        // tells the frames apart.
        TILE_FRAME& l = k->frames[i].layers[0];
        l.id = 1 + i % 7;
        l.x = i;
        l.zoom = 65536;
    }
    if (change)
        change(*k);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(k.get());
    return std::vector<uint8_t>(p, p + kKafHeaderSize + size_t(k->nFrames) * sizeof(FRAMEINFO));
}

std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& image)
{
    // Through the text, as a file in version control holds it.
    json doc = json::parse(kafToJson(image).dump(2));
    // When the reading fails, the first problem is shown and `back` is returned as it stands, so
    // the caller's comparison usually fails as well.
    std::vector<uint8_t> back;
    std::vector<std::string> problems;
    EXPECT_TRUE(kafFromJson(doc, &back, &problems)) << (problems.empty() ? "" : problems[0]);
    return back;
}

TEST(KafJson, EverySampleAnimationComesBackByteForByte)
{
    // The count keeps the test from passing on a folder where no sample was found.
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DemoFolder())) {
        if (entry.path().extension() != ".KAF")
            continue;
        std::string bytes = ReadFile(entry.path());
        std::vector<uint8_t> image(bytes.begin(), bytes.end());
        EXPECT_EQ(RoundTrip(image), image) << entry.path();
        samples++;
    }
    EXPECT_GE(samples, 4);
}

TEST(KafJson, OddFilesComeBackByteForByte)
{
    // This version lies below 0x0200, where the range named in the errors test starts, and must
    // still survive the text form.
    std::vector<uint8_t> otherVersion = Image(2, [](KAF& k) { k.version = 0x0100; });
    std::vector<uint8_t> withTail = Image(3);
    // Five bytes that belong to no frame: the text form has to carry them too, or the result would
    // be shorter than the file.
    withTail.insert(withTail.end(), {1, 2, 3, 4, 5});
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
    } cases[] = {
        {"no frames", Image(0)},
        {"one frame", Image(1)},
        {"1024 frames", Image(1024)},
        {"reserved bytes set", Image(2,
                                     [](KAF& k) {
                                         // Bytes without a meaning of their own must come back as
                                         // well, so they get values other than zero here.
                                         k.reserved1[0] = 0xAB;
                                         k.reserved1[1] = 0x01;
                                         std::memset(k.reserved2, 0x5C, sizeof k.reserved2);
                                         k.frames[1].sound.reserved = 0xFF;
                                     })},
        {"negative values", Image(2,
                                  [](KAF& k) {
                                      k.ticksPerFrame = -3;
                                      k.duration = -7;
                                      k.originX = -1;
                                      k.originY = INT32_MIN;
                                      k.frames[0].triggerId = -9;
                                      k.frames[0].sound.id = -2;
                                      TILE_FRAME& l = k.frames[1].layers[7];
                                      // The values go to the members in the order they are
                                      // declared, so reordering TILE_FRAME changes which field
                                      // gets which. Several sit at the ends of their types'
                                      // ranges, such as INT32_MIN, -128, 255 and 65535.
                                      l = {-5, -1000, INT32_MIN, -65536, -1, -128, 255, 65535};
                                  })},
        {"an empty layer with values", Image(1,
                                             [](KAF& k) {
                                                 // An empty layer is normally written as null, as
                                                 // FlagsAreNamedBesideTheirNumber shows. With x set
                                                 // that would lose the 33, so null is right only when
                                                 // the layer's other fields are zero too.
                                                 k.frames[0].layers[4].id = 0;
                                                 k.frames[0].layers[4].x = 33;
                                             })},
        {"every flag bit", Image(1, [](KAF& k) { k.frames[0].layers[0].flags = -1; })},
        {"version 02FFh", Image(1, [](KAF& k) { k.version = 0x02FF; })},
        {"bytes after the last frame", withTail},
        {"another version", otherVersion},
        {"the signature alone", {'K', 'A', 'F', 0x1A}},
        {"a signature and one byte", {'K', 'A', 'F', 0x1A, 7}},
    };
    for (const Case& c : cases) {
        // Each image must first count as a file the editor accepts, since the promise of an exact
        // return is made for those alone. Even the bare signature passes.
        ASSERT_EQ(kafCheckImage(c.image.data(), (int64_t)c.image.size()), KafFileCheck::Ok) << c.name;
        EXPECT_EQ(RoundTrip(c.image), c.image) << c.name;
    }
}

TEST(KafJson, FlagsAreNamedBesideTheirNumber)
{
    // The flags add up to 337. Bit 6, worth 64, has no name and is listed as "bit-6", after the
    // named ones although 256 is the larger value.
    json doc = kafToJson(Image(1, [](KAF& k) { k.frames[0].layers[0].flags = 1 | 16 | 256 | 64; }));
    const json& layer = doc["frames"][0]["layers"][0];
    EXPECT_EQ(layer["flags"], 1 | 16 | 256 | 64);
    EXPECT_EQ(layer["flagNames"], json({"translucent", "corner", "flip-x", "bit-6"}));
    EXPECT_TRUE(doc["frames"][0]["layers"][1].is_null());
}

TEST(KafJson, ChangingOneLayerChangesOneLineOfText)
{
    std::vector<uint8_t> before = Image(40);
    std::vector<uint8_t> after = before;
    // The vector holds only 40 frames, fewer than KAF has room for, so a frame index used through
    // this pointer must stay below 40.
    KAF* k = reinterpret_cast<KAF*>(after.data());
    k->frames[17].layers[0].y = 12;
    auto lines = [](const std::vector<uint8_t>& image) {
        std::vector<std::string> out;
        std::istringstream text(kafToJson(image).dump(2));
        for (std::string line; std::getline(text, line);)
            out.push_back(line);
        return out;
    };
    std::vector<std::string> a = lines(before), b = lines(after);
    // Equal counts are needed before both lists are walked with one index. They hold because y is
    // written even when it is 0, so setting it to 12 changes a line and adds none.
    ASSERT_EQ(a.size(), b.size());
    int changed = 0;
    for (size_t i = 0; i < a.size(); i++)
        changed += a[i] != b[i];
    EXPECT_EQ(changed, 1);
}

// Each bad input names where it is wrong, and gives no file.
TEST(KafJson, ErrorsNameTheFrameTheLayerAndTheField)
{
    // Every case spoils its own copy of this document. Its three frames matter to the length case:
    // 3 times 1000000000 ticks is over 2147483647, although each number fits by itself.
    json good = kafToJson(Image(3));
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        // Only the start of the first problem. Frames and layers count from 1 in the messages and
        // from 0 in the code, so `frames[1]` with `layers[0]` is "frame 2 layer 1".
        std::string expected;
    } cases[] = {
        {"missing field", [](json& d) { d["frames"][1]["layers"][0].erase("zoom"); },
         "frame 2 layer 1: zoom: is missing"},
        {"out of range", [](json& d) { d["frames"][2]["layers"][0]["shade"] = 200; },
         "frame 3 layer 1: shade: must be a whole number from -128 to 127, not 200"},
        {"not a whole number", [](json& d) { d["frames"][0]["layers"][0]["x"] = 1.5; },
         "frame 1 layer 1: x: must be a whole number"},
        {"beyond 32 bits", [](json& d) { d["frames"][0]["layers"][0]["tile"] = 4294967296LL; },
         "frame 1 layer 1: tile: must be a whole number from -2147483648 to 2147483647"},
        {"a text for a number", [](json& d) { d["frames"][0]["trigger"] = "7"; }, "frame 1: trigger: must be"},
        {"unknown field", [](json& d) { d["frames"][1]["layers"][0]["zom"] = 1; },
         "frame 2 layer 1: zom: is not a field here"},
        {"sound field", [](json& d) { d["frames"][1]["sound"]["mute"] = -1; }, "frame 2: sound: mute: must be"},
        {"flag names that disagree", [](json& d) { d["frames"][0]["layers"][0]["flagNames"] = {"corner"}; },
         "frame 1 layer 1: flagNames: [\"corner\"] does not name the flags 0 (none)"},
        {"seven layers", [](json& d) { d["frames"][0]["layers"].erase(7); }, "frame 1: layers: must be a list of 8"},
        {"a frame label out of place", [](json& d) { d["frames"][2]["frame"] = 2; },
         "frame 3: frame: is 2 in the place of 3"},
        {"reserved bytes", [](json& d) { d["reserved28"] = "00"; }, "reserved28: must be 16 hex digits"},
        {"another major version", [](json& d) { d["version"] = 0x0300; }, "version: must be a whole number from 512"},
        {"too many frames",
         [](json& d) {
             d["frames"] = json::array();
             // One more than the 1024 that OddFilesComeBackByteForByte accepts. The length of the
             // list must be reported ahead of any complaint about the null frames, as only the
             // first problem is compared.
             for (int i = 0; i < 1025; i++)
                 d["frames"].push_back(nullptr);
         },
         "frames: must be a list of at most 1024 frames"},
        {"a length beyond 32 bits", [](json& d) { d["ticksPerFrame"] = 1000000000; },
         "ticksPerFrame: 3 frames of 1000000000 ticks are longer"},
        {"not an object", [](json& d) { d = json::array(); }, "the animation: must be an object"},
    };
    for (const Case& c : cases) {
        json doc = good;
        c.spoil(doc);
        std::vector<uint8_t> image;
        std::vector<std::string> problems;
        EXPECT_FALSE(kafFromJson(doc, &image, &problems)) << c.name;
        // A refused document must leave no partial image that a caller could write out.
        EXPECT_TRUE(image.empty()) << c.name;
        ASSERT_FALSE(problems.empty()) << c.name;
        // rfind with position 0 looks at the very start alone, so this is a test for a prefix.
        EXPECT_EQ(problems[0].rfind(c.expected, 0), 0u) << c.name << ": " << problems[0];
    }
}

TEST(KafJson, EveryErrorIsListed)
{
    json doc = kafToJson(Image(3));
    // Two faults in different frames: reading must go on after the first and report both in frame
    // order. The exact count also shows that neither fault brings further messages with it.
    doc["frames"][0]["layers"][0]["zoom"] = "big";
    doc["frames"][2]["sound"]["range"] = 300;
    std::vector<uint8_t> image;
    std::vector<std::string> problems;
    EXPECT_FALSE(kafFromJson(doc, &image, &problems));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("frame 1 layer 1: zoom:", 0), 0u);
    EXPECT_EQ(problems[1].rfind("frame 3: sound: range:", 0), 0u);
}

}  // namespace
