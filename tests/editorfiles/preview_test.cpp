// Frame sounds and the preview: the random variant, every message of
// playSound, the preview's length at full, half and quarter speed, the frame
// rate keys, looping, an animation without frames, and when sounds start.
#include <cstdlib>
#include <map>
#include <regex>
#include <set>

#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/preview.h"
#include "files_fixture.h"
#include "sound/sound.h"

using namespace filestest;

namespace {

// Effects 5 to 20 and 100, each naming its own sample "S<id>".
constexpr int kFirstEffect = 5, kLastEffect = 20, kLoneEffect = 100;

std::vector<uint8_t> Effect(int32_t volume, const std::string& sample)
{
    SFXHEADER header{volume, {0, 0}, 5, 0};
    std::vector<uint8_t> bytes(sizeof header + sample.size() + 1, 0);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, sample.data(), sample.size());
    return bytes;
}

// playSound looks for the archive's file by its name; gSoundRes is opened
// on a copy of its own.
constexpr const char* kSoundArchive = "SOUNDS.RFF";

class PreviewTest : public FilesTest {
protected:
    static void SetUpTestSuite()
    {
        FilesTest::SetUpTestSuite();
        static bool ready = false;
        if (ready)
            return;
        ready = true;
        RffWriter archive;
        auto add = [&](int id) {
            std::string sample = "S" + std::to_string(id);
            archive.add(sample, "SFX", id, kDictFlagId, Effect(100 + id, sample));
            archive.add(sample, "RAW", 0, 0, std::vector<uint8_t>(200, 128));
        };
        for (int id = kFirstEffect; id <= kLastEffect; ++id)
            add(id);
        add(kLoneEffect);
        OpenArchive(gSoundRes, archive);
        soundArchive() = archive.build();
    }

    void SetUp() override
    {
        FilesTest::SetUp();
        const std::vector<uint8_t>& bytes = soundArchive();
        WriteFile(kSoundArchive, std::string(bytes.begin(), bytes.end()));
        FXDevice = 0;
        std::srand(1);  // the C library's generator as the program starts with it
        sndKillAllSounds();
    }

    void TearDown() override
    {
        sndKillAllSounds();
        FilesTest::TearDown();
    }

    static std::vector<uint8_t>& soundArchive()
    {
        static std::vector<uint8_t> bytes;
        return bytes;
    }

    // The sample of the one sound started, or "" when none is.
    static std::string Playing()
    {
        std::string name;
        for (const SAMPLE2D& chan : Channel) {
            if (chan.sample) {
                EXPECT_EQ(name, "") << "more than one sound";
                name = chan.sample->name;
            }
        }
        return name;
    }

    // How many values were drawn from the C library's generator since it was
    // seeded with seed (draws one more to find out).
    static int DrawsSince(unsigned seed)
    {
        int next = std::rand();
        std::srand(seed);
        for (int draws = 0; draws < 100000; ++draws)
            if (std::rand() == next)
                return draws;
        return -1;
    }

    // An animation of n frames at tpf ticks each, made as the editor makes
    // one; frame i sounds effect 5 + i.
    void Animation(int32_t n, int32_t tpf)
    {
        editor.document.newAnimation(160, 100);
        editor.document.setTicksPerFrame(tpf);
        for (int32_t i = 0; i < n; ++i) {
            editor.document.insertFrame(i);
            SOUNDINFO sound{};
            sound.id = kFirstEffect + i;
            editor.document.setSound(i, sound);
        }
    }

    // Runs the preview from a fresh pass; the ticks it took.
    int32_t Play(uint8_t loop)
    {
        gFrameClock = gGameClock;
        int32_t start = gGameClock;
        PlayIt(editor, loop);
        return gGameClock - start;
    }
};

TEST(PreviewSoundId, RandomVariantWithinTheRange)
{
    struct Case {
        int32_t id, range;
        uint32_t random;
        int32_t sound;
    } cases[] = {
        {7, 0, 0, 7},     {7, 0, 32767, 7}, {7, 1, 0, 7},       {7, 1, 16383, 7},     {7, 1, 16384, 8},
        {7, 1, 32767, 8}, {7, 2, 16383, 7}, {7, 2, 16384, 8},   {7, 2, 32767, 8},     {7, 15, 0, 7},
        {7, 15, 2184, 7}, {7, 15, 2185, 8}, {7, 15, 32767, 21}, {7, 255, 32767, 261},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewSoundId(c.id, c.range, c.random), c.sound)
            << c.id << " range " << c.range << " random " << c.random;
    // An id at the top of the range has no variants past it.
    EXPECT_EQ(previewSoundId(INT32_MAX, 15, 32767), INT32_MAX);
    EXPECT_EQ(previewSoundId(INT32_MAX - 1, 1, 32767), INT32_MAX);
}

TEST_F(PreviewTest, EveryVariantOfARangeComesAboutEquallyOftenFromTheFirstPress)
{
    struct Case {
        int32_t range;
        int presses;
        int variants;
    } cases[] = {{0, 10, 1}, {1, 24, 2}, {2, 24, 2}, {15, 300, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE("range " + std::to_string(c.range));
        std::srand(1);
        std::map<std::string, int> heard;
        for (int i = 0; i < c.presses; ++i) {
            playSound(kFirstEffect, c.range, 0, 0);
            heard[Playing()]++;
        }
        // One value of the C library's generator per press.
        EXPECT_EQ(DrawsSince(1), c.presses);
        ASSERT_EQ(static_cast<int>(heard.size()), c.variants);
        for (int v = 0; v < c.variants; ++v) {
            std::string sample = std::string("S").append(std::to_string(kFirstEffect + v));
            EXPECT_GE(heard[sample], c.presses / c.variants / 2) << sample;
            EXPECT_LE(heard[sample], c.presses / c.variants * 2) << sample;
        }
    }
}

TEST_F(PreviewTest, EveryMessageOfAFrameSound)
{
    constexpr const char* kBefore = "before";
    struct Case {
        const char* what;
        int32_t fxDevice;
        const char* archive;  // null: the fixture's
        int id, range;
        uint8_t quiet;
        std::string message;  // kBefore: left as it was
        bool plays;
    } cases[] = {
        {"disabled", -1, nullptr, 5, 0, 0, "Sound disabled (FXDevice = -1)!", false},
        {"disabled, quiet", -2, nullptr, 5, 0, 1, "Sound disabled (FXDevice = -2)!", false},
        {"no archive", 0, "NOSOUNDS.RFF", 5, 0, 0, "There is no sound resource archive (NOSOUNDS.RFF) found!", false},
        {"no archive, quiet", 0, "NOSOUNDS.RFF", 5, 0, 1, kBefore, false},
        {"no id", 0, nullptr, 0, 0, 0, "You must set sound id first!", false},
        {"negative id, quiet", 0, nullptr, -4, 0, 1, kBefore, false},
        {"plays", 0, nullptr, 100, 0, 0, "Playing sound #100.", true},
        {"plays, quiet", 0, nullptr, 100, 0, 1, kBefore, true},
        {"missing", 0, nullptr, 99, 0, 0, "Sound #99 does not exist!", false},
        {"missing, quiet", 0, nullptr, 99, 0, 1, kBefore, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FXDevice = c.fxDevice;
        std::snprintf(gSoundsRFF, sizeof(gSoundsRFF), "%s", c.archive ? c.archive : kSoundArchive);
        sndKillAllSounds();
        scrSetMessage(kBefore);
        playSound(c.id, c.range, 0, c.quiet);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Playing(), c.plays ? std::string("S").append(std::to_string(c.id)) : "");
    }

    // With a range the message names both; the number drawn is the one played.
    FXDevice = 0;
    std::snprintf(gSoundsRFF, sizeof(gSoundsRFF), "%s", kSoundArchive);
    playSound(kFirstEffect, 3, 0, 0);
    std::string played = Playing();
    EXPECT_EQ(Message(), "Playing sound #" + played.substr(1) + " (random range: 3).");
    std::smatch found;
    std::string message;
    playSound(kLastEffect + 1, 9, 0, 0);  // 21 to 29: none of them exists
    message = Message();
    ASSERT_TRUE(std::regex_match(message, found, std::regex(R"(Sound #(\d+) does not exist \(random range: 9\)!)")))
        << message;
    EXPECT_GE(std::stoi(found[1]), kLastEffect + 1);
    EXPECT_LE(std::stoi(found[1]), kLastEffect + 9);
}

TEST_F(PreviewTest, LengthAtFullHalfAndQuarterSpeed)
{
    Start();
    Animation(4, 5);
    struct Case {
        const char* what;
        bool shift, ctrl;
        int32_t ticks;  // of animation time
    } cases[] = {
        {"full speed", false, false, 20},
        {"Ctrl: half", false, true, 40},
        {"Shift: a quarter", true, false, 80},
        {"both: a quarter", true, true, 80},
    };
    // A pass moves the position on by the time the pass before it took, so
    // the run takes one flip (2 ticks) more than it plays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keystatus[kKeyLShift] = c.shift;
        keystatus[kKeyLCtrl] = c.ctrl;
        EXPECT_EQ(Play(0), c.ticks + 2);
        EXPECT_EQ(Record().duration, 20);
    }
    EXPECT_FALSE(editor.document.isModified());
}

TEST_F(PreviewTest, MinusAndEqualsChangeTheRateAndMarkTheAnimation)
{
    Start();
    struct Case {
        int32_t tpf;
        uint8_t key;
        int32_t after;
    } cases[] = {{5, kKeyMinus, 4}, {5, kKeyEquals, 6}, {1, kKeyMinus, 1}};
    for (const Case& c : cases) {
        Animation(4, c.tpf);
        editor.document.clearModified();
        Queue({c.key});
        Play(0);
        EXPECT_EQ(Record().ticksPerFrame, c.after);
        EXPECT_EQ(Record().duration, 4 * c.after);
        EXPECT_TRUE(editor.document.isModified());
    }
}

TEST_F(PreviewTest, TheRateKeysKeepTheEditLoopsLimits)
{
    Start();
    struct Case {
        const char* what;
        int32_t n, tpf;
        uint8_t key;
        int32_t after;
        const char* message;  // "": none
    } cases[] = {
        {"the length would pass 32 bits", 2, (1 << 30) - 1, kKeyEquals, (1 << 30) - 1, kAnimationTooLongMessage},
        {"the last tick a frame", 0, INT32_MAX, kKeyEquals, INT32_MAX, ""},
        {"one tick a frame", 0, 1, kKeyMinus, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animation(c.n, c.tpf);
        editor.document.clearModified();
        scrSetMessage("");
        Queue({c.key, kKeyEsc});
        Play(1);
        EXPECT_EQ(Record().ticksPerFrame, c.after);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(editor.document.isModified(), c.message[0] == '\0');
    }
}

TEST_F(PreviewTest, EscEndsALoopAndEnterWithoutFramesNeverDraws)
{
    // Esc comes from the script, after 30 flips (60 ticks).
    Start("wait 30\nkey Esc\nwait 100000\n");
    Animation(0, 5);
    int32_t ticks = Play(1);
    EXPECT_GE(ticks, 60);
    EXPECT_LE(ticks, 70);
    EXPECT_EQ(keystatus[kKeyEsc], 0);
    EXPECT_EQ(Playing(), "");
    for (int i = 0; i < xdim * ydim; ++i)
        ASSERT_EQ(frameplace[i], 0) << i;

    // A loop runs on past the end until Esc.
    Animation(2, 5);
    platShutdown();
    Start("wait 30\nkey Esc\nwait 100000\n");
    ticks = Play(1);
    EXPECT_GE(ticks, 60);
    EXPECT_LE(ticks, 70);
}

TEST_F(PreviewTest, SoundsRestartWhenTheCountdownRunsOut)
{
    Start();
    struct Case {
        bool ctrl;
        int draws;  // one frame length of real time per sound
    } cases[] = {{false, 4}, {true, 8}};
    for (const Case& c : cases) {
        Animation(4, 5);
        keystatus[kKeyLCtrl] = c.ctrl;
        std::srand(7);
        scrSetMessage("before");
        Play(0);
        EXPECT_EQ(DrawsSince(7), c.draws);
        EXPECT_EQ(Message(), "before");  // quiet
    }

    // Without a device the preview runs silently and says so.
    FXDevice = -1;
    keystatus[kKeyLCtrl] = 0;
    sndKillAllSounds();
    EXPECT_EQ(Play(0), 22);
    EXPECT_EQ(Message(), "Sound disabled (FXDevice = -1)!");
    EXPECT_EQ(Playing(), "");
}

}  // namespace
