/*
 * Runs the platform layer on its headless backend, where the ticker and the audio mixer move on
 * only as frames are presented. A typical test writes a script, starts the backend on it and
 * presents frames one by one; each flip adds flipTicks units of 1/120 s, makes the timer and audio
 * calls that fall due and takes the script further. Plain callback functions record what arrives
 * in file-level variables, so the fixture resets them before each test. Where the backend ends the
 * process, a death test checks the exit status, and the demo program runs as a process of its own.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/platform.h"
#include "platform/png_read.h"
#include "platform/temp_folder.h"

namespace {

// A stand-in for the keyboard module: records the bytes of each flip and
// counts the presses the "program" has not taken yet.
struct FakeKeyboard {
    std::vector<uint8_t> bytes;
    // The script goes no further after a press until this is 0 again; tests clear it by hand to
    // play the program reading its keys.
    int untaken = 0;
} keyboard;

void onKeyByte(uint8_t byte)
{
    keyboard.bytes.push_back(byte);
    // Set 1 releases carry bit 7, so only presses count: 0x1D raises untaken, its release 0x9D
    // does not.
    if (byte < 0x80 && byte != 0xE0)
        keyboard.untaken++;
}
bool streamEmpty()
{
    return keyboard.untaken == 0;
}
// Resolves the names in a script's key commands. The -1 for a name not in the table is what turns
// "Bogus" into a script error further down.
int codeByName(const char* name)
{
    static const struct {
        const char* name;
        int code;
    } keys[] = {{"A", 0x1E}, {"LCtrl", 0x1D}, {"F2", 0x3C}, {"LShift", 0x2A}, {"Up", 0xC8}};
    for (const auto& key : keys)
        if (std::strcmp(key.name, name) == 0)
            return key.code;
    return -1;
}

int timerCalls = 0;
void onTimer()
{
    timerCalls++;
}

class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        keyboard = FakeKeyboard{};
        timerCalls = 0;
    }
    // Also runs after tests that have already shut down, or whose platInit failed, so platShutdown
    // must accept a call with nothing running.
    void TearDown() override { platShutdown(); }

    // Starts the headless backend on a script, with the fake keyboard and a
    // 4 x 2 screen.
    void start(const std::string& script, int flipTicks = 2, const std::string& wav = "")
    {
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        options.scriptFile = dir / "script.txt";
        options.flipTicks = flipTicks;
        options.wavFile = wav;
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before platInit opens it.
        std::ofstream(options.scriptFile) << script;
        // A failed ASSERT here leaves start() only; the calling test would carry on.
        ASSERT_TRUE(platInit(options));
        platSetKeyHandler(onKeyByte);
        platSetKeyQueries(streamEmpty, codeByName);
        platSetTimerHandler(onTimer);
        ASSERT_TRUE(platDisplayOpen(kW, kH));
    }
    // One page flip; returns the key bytes it delivered.
    std::vector<uint8_t> flip()
    {
        // Cleared first because presenting calls onKeyByte before it returns; what is left
        // afterwards belongs to this flip alone.
        keyboard.bytes.clear();
        platDisplayPresent(screen, kW);
        return keyboard.bytes;
    }

    static constexpr int kW = 4, kH = 2;
    uint8_t screen[kW * kH] = {};
    TempFolder dir;
};

}  // namespace

TEST_F(Headless, EachFlipAdvancesVirtualTimeAtTheTickerRate)
{
    // Calls = rate * flips * flipTicks / 120, rounded down. At rate 7 with one tick per flip most
    // flips make no call, so the 7 calls come out only if fractions carry over from flip to flip;
    // 1000 with 3 ticks gives 25 calls in each of 40 flips.
    const struct {
        int rate, flipTicks, flips, calls;
    } cases[] = {
        {120, 2, 60, 120}, {240, 2, 60, 240},   {0, 2, 600, 182},  // 10 s at 1193180 / 65536 Hz = 182.06 calls
        {7, 1, 120, 7},    {1000, 3, 40, 1000},
    };
    for (const auto& c : cases) {
        // The long wait keeps the script from running out, which would end the process with status
        // 4.
        start("wait 100000\n", c.flipTicks);
        timerCalls = 0;
        platTickerStart();
        platTickerSetRate(c.rate);
        for (int i = 0; i < c.flips; i++)
            flip();
        EXPECT_EQ(timerCalls, c.calls) << "rate " << c.rate << " flip ticks " << c.flipTicks;
        platShutdown();
    }
}

TEST_F(Headless, TickerCallsOnlyWhileStarted)
{
    start("wait 100000\n");
    // Setting a rate does not start the ticker. At 120 a flip of two ticks is worth two calls, and
    // the flip after the stop adds none.
    platTickerSetRate(120);
    flip();
    EXPECT_EQ(timerCalls, 0);
    platTickerStart();
    flip();
    EXPECT_EQ(timerCalls, 2);
    platTickerStop();
    flip();
    EXPECT_EQ(timerCalls, 2);
}

TEST_F(Headless, ScriptStepsOncePerFlipWhenTheKeyStreamIsEmpty)
{
    // A chord takes two steps, its presses in one flip and its releases in a later one, and each
    // step waits for streamEmpty. That is why untaken is cleared after every flip that delivered a
    // press.
    start("# keys\n"
          "type \"\"\n"
          "key LCtrl+F2 A\n"
          "hold LShift\n"
          "release LShift\n"
          "mouse 3 -4\n"
          "button left down\n"
          "wait 2\n"
          "button left up\n");
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(flip(), Bytes{}) << "typing nothing takes one flip";
    EXPECT_EQ(flip(), (Bytes{0x1D, 0x3C}));
    EXPECT_EQ(flip(), Bytes{}) << "the program has not taken the presses yet";
    keyboard.untaken = 0;
    EXPECT_EQ(flip(), (Bytes{0xBC, 0x9D})) << "released in reverse order";
    EXPECT_EQ(flip(), Bytes{0x1E});
    keyboard.untaken = 0;
    EXPECT_EQ(flip(), Bytes{0x9E});
    EXPECT_EQ(flip(), Bytes{0x2A});
    keyboard.untaken = 0;
    EXPECT_EQ(flip(), Bytes{0xAA});
    int dx = 0, dy = 0;
    platMouseReadMotion(&dx, &dy);
    EXPECT_EQ(dx, 0);
    flip();
    platMouseReadMotion(&dx, &dy);
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, -4);
    platMouseReadMotion(&dx, &dy);
    EXPECT_EQ(dx, 0) << "reading clears the counters";
    flip();
    EXPECT_EQ(platMouseButtons(), 1);
    // With a count of 2 the button stays down through three more flips, and the fourth takes the
    // next command and releases it.
    flip();  // wait 2
    flip();
    flip();
    EXPECT_EQ(platMouseButtons(), 1);
    flip();
    EXPECT_EQ(platMouseButtons(), 0);
    // The script is used up now. The flip runs in a child process, so the exit does not end the
    // test program.
    EXPECT_EXIT(flip(), ::testing::ExitedWithCode(4), "");
}

TEST_F(Headless, WithoutScriptTheFirstFlipEndsTheRun)
{
    // start() always supplies a script, so the options are set by hand here.
    PlatOptions options;
    options.backend = PlatBackend::Headless;
    ASSERT_TRUE(platInit(options));
    ASSERT_TRUE(platDisplayOpen(kW, kH));
    EXPECT_EXIT(platDisplayPresent(screen, kW), ::testing::ExitedWithCode(4), "");
}

TEST_F(Headless, ScriptErrorsEndTheRunWithStatusTwo)
{
    start("wait 1\nkey LCtrl+Bogus\n");
    EXPECT_EXIT(flip(), ::testing::ExitedWithCode(2), "script .*script.txt line 2: unknown key name \"Bogus\"");
    // Only the death test's child has exited; the backend is still running in this process and
    // must be shut down before the next start.
    platShutdown();
    // This line parses, and fails only when the snap is carried out.
    start("snap " + (dir / "no/such/folder/x.png") + "\n");
    EXPECT_EXIT(flip(), ::testing::ExitedWithCode(2), "script .* line 1: cannot write");
}

TEST_F(Headless, AwaitHoldsTheFlipUntilTheFileExists)
{
    const std::string mark = dir / "mark";
    // One flip is held by the first await. The 1 is its limit in real seconds, well above the
    // writer's 100 ms.
    start("await " + mark + " 1\nawait " + mark + "\nwait 1\n");
    // The clock is read before the writer starts, so the file cannot come
    // sooner than 100 ms after it.
    const uint64_t before = platMillis();
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ofstream(mark) << "";
    });
    flip();
    writer.join();
    EXPECT_GE(platMillis() - before, 100u);
    EXPECT_TRUE(std::filesystem::exists(mark));
    platShutdown();
    start("await " + (dir / "never") + " 1\n");
    EXPECT_EXIT(flip(), ::testing::ExitedWithCode(2), "script .* line 1: .*never did not appear within 1 s");
}

TEST_F(Headless, MissingScriptFailsInit)
{
    PlatOptions options;
    options.backend = PlatBackend::Headless;
    options.scriptFile = dir / "absent.txt";
    EXPECT_FALSE(platInit(options));
}

TEST_F(Headless, SnapWritesTheFrameShownAsIndexedPng)
{
    std::string png = dir / "shot.png";
    start("snap " + png + "\nwait 5\n");
    const uint8_t palette[3 * 3] = {0, 0, 0, 63, 32, 1, 10, 20, 30};
    platDisplaySetPalette(0, 3, palette);
    const uint8_t frame[kW * kH] = {0, 1, 2, 1, 2, 2, 0, 1};
    std::memcpy(screen, frame, sizeof frame);
    // The snap is carried out in this very flip, so both palette and screen have to be set before
    // it.
    flip();
    IndexedPng image;
    ASSERT_TRUE(readIndexedPng(png, &image));
    EXPECT_EQ(image.width, kW);
    EXPECT_EQ(image.height, kH);
    EXPECT_EQ(image.pixels, std::vector<uint8_t>(frame, frame + sizeof frame));
    ASSERT_GE(image.palette.size(), 3u);
    // 6-bit palette levels are widened by repeating their top bits: 63 << 2 | 63 >> 4 = 255, so
    // full brightness stays full.
    EXPECT_EQ(image.palette[1].red, 255);
    EXPECT_EQ(image.palette[1].green, 130);  // 32 << 2 | 32 >> 4
    EXPECT_EQ(image.palette[1].blue, 4);
    EXPECT_EQ(image.palette[2].blue, 121);  // 30 << 2 | 30 >> 4
}

namespace {
int mixedFrames = 0;
// Writes each frame's running number to the left channel and its negative to the right, so a
// sample in the file tells which frame it came from and swapped channels would show.
void mixRamp(int16_t* stereo, int frames, void*)
{
    for (int i = 0; i < frames; i++) {
        stereo[i * 2] = static_cast<int16_t>(mixedFrames + i);
        stereo[i * 2 + 1] = static_cast<int16_t>(-(mixedFrames + i));
    }
    mixedFrames += frames;
}
}  // namespace

TEST_F(Headless, AudioIsMixedInVirtualTimeIntoTheWavFile)
{
    std::string wav = dir / "out.wav";
    start("wait 100000\n", 2, wav);
    mixedFrames = 0;
    int obtained = 0;
    ASSERT_TRUE(platAudioOpen(22050, mixRamp, nullptr, &obtained));
    EXPECT_EQ(obtained, 22050);
    flip();
    EXPECT_EQ(mixedFrames, 367);  // 22050 * 2 / 120 = 367.5
    for (int i = 0; i < 119; i++)
        flip();
    // The half frame must carry over: 120 flips of 367 would give only 44040.
    EXPECT_EQ(mixedFrames, 44100);  // two virtual seconds
    // The file is read after the shutdown, when the sizes in its header have to agree with the
    // data.
    platShutdown();

    std::ifstream in(wav, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header, then 4 bytes per frame: two channels of 16 bits.
    ASSERT_EQ(data.size(), 44u + 44100 * 4);
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, data.data() + at, 4);
        return v;
    };
    EXPECT_EQ(data.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), 36u + 44100 * 4);
    EXPECT_EQ(data.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(40), 44100u * 4);
    int16_t sample[2];
    // Frame 1000 lies well below 32767, beyond which the ramp no longer fits an int16_t.
    std::memcpy(sample, data.data() + 44 + 1000 * 4, 4);
    EXPECT_EQ(sample[0], 1000);
    EXPECT_EQ(sample[1], -1000);
}

// The demo program end to end: typed keys reach it as set 1 bytes, its frame
// is snapped, the modelled window, pointer and wheel reach it, and the
// exhausted script ends it with status 4.
TEST(Platdemo, HeadlessRunTypesKeysAndSnapsTheScreen)
{
    TempFolder dir;
    std::string script = dir / "demo.txt", png = dir / "demo.png", out = dir / "out.txt", wav = dir / "demo.wav";
    std::ofstream(script) << "# two letters, then a shifted one\ntype \"ab\"\nkey LShift+C\nsnap " << png
                          << "\nmouse 5 -3\nbutton right down\nwindow 1000 500\npointer 639 399\nwheel -2\n";
    std::string command = std::string("'") + PLATDEMO_PATH + "' --headless --absolute --script '" + script +
                          "' --wav '" + wav + "' > '" + out + "'";
    int status = std::system(command.c_str());
    // std::system returns a wait status, so the exit code has to be unpacked before it is
    // compared.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);

    std::ifstream printed(out);
    std::stringstream text;
    text << printed.rdbuf();
    // The second view line follows from the 1000 x 500 window: 640 x 400 fits at min(1000 / 640,
    // 500 / 400) = 1.25, giving 800 x 500 with (1000 - 800) / 2 = 100 pixels free on the left.
    EXPECT_EQ(text.str(), "view 0 0 1280 800 2 2\npointer none\n"
                          "key 1E\nkey 9E\nkey 30\nkey B0\nkey 2A\nkey 2E\nkey AE\nkey AA\n"
                          "mouse 5 -3 0\nmouse 0 0 2\nview 100 0 800 500 2 2\npointer 639 399\nwheel -2\n");

    IndexedPng image;
    ASSERT_TRUE(readIndexedPng(png, &image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    // The last byte, AAh, as blocks: white (1) for the set bits 7, 5, 3, 1.
    for (int bit = 0; bit < 8; bit++)
        EXPECT_EQ(image.at(bit * 80 + 40, 20), bit % 2 ? 2 : 1) << "block " << bit;
    EXPECT_EQ(image.palette[1].red, 255);
    // One bar per byte, as high as the byte's value plus one.
    const uint8_t bytes[] = {0x1E, 0x9E, 0x30, 0xB0, 0x2A, 0x2E, 0xAE, 0xAA};
    // Bars are 4 pixels apart and stand on row 399. 0x1E = 30 reaches up to row 369 and leaves row
    // 368 empty; presses have colour 3, releases colour 4.
    for (int i = 0; i < 8; i++) {
        int x = i * 4 + 1;
        EXPECT_EQ(image.at(x, 399 - bytes[i]), bytes[i] < 0x80 ? 3 : 4) << "bar " << i;
        EXPECT_EQ(image.at(x, 398 - bytes[i]), 0) << "bar " << i;
    }
    EXPECT_EQ(image.at(8 * 4 + 1, 399), 0) << "no ninth bar";

    // Every press beeped into the WAV file.
    std::ifstream audio(wav, std::ios::binary);
    std::string samples((std::istreambuf_iterator<char>(audio)), std::istreambuf_iterator<char>());
    ASSERT_GT(samples.size(), 44u);
    EXPECT_NE(samples.find_first_not_of('\0', 44), std::string::npos);
}
