// platdemo: a small program on the platform layer alone, to see and test a
// backend end to end.
//
//   platdemo [--headless [--script FILE] [--flip-ticks N] [--wav FILE]]
//
// It opens a 640 x 400 screen and draws, for every keyboard byte received, a
// bar whose height is the byte's value plus one (green below 80h, red from 80h
// up), and the last byte's eight bits as blocks across the top (white for 1,
// grey for 0, the highest bit on the left). Each byte is also printed as
// "key XX" on standard output, and each key press beeps. Mouse motion and
// button changes are printed as "mouse DX DY BUTTONS". Esc's release byte
// (81h) or closing the window ends it with status 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr int kWidth = 640, kHeight = 400;
constexpr int kBlockHeight = 40, kBarWidth = 4;
constexpr int kMaxBars = kWidth / kBarWidth;
enum Colour : uint8_t { kBackground = 0, kBitSet = 1, kBitClear = 2, kMake = 3, kRelease = 4 };
constexpr int kAudioRate = 22050;

struct Demo {
    std::vector<uint8_t> bytes;  // received since the last wrap of the bars
    uint8_t lastByte = 0;
    int untakenPresses = 0;  // presses not yet seen by the main loop
    bool escReleased = false;
    int beepFrames = 0;  // shared with the mixing callback (under the audio lock)
    int beepPhase = 0;
    bool audio = false;
};

Demo demo;

// The keys this demo's scripts name, by the editor's key names.
int codeByName(const char* name)
{
    static const struct {
        const char* name;
        int code;
    } kNamed[] = {{"Esc", 0x01},   {"Enter", 0x1C}, {"SpaceBar", 0x39}, {"LShift", 0x2A}, {"RShift", 0x36},
                  {"LCtrl", 0x1D}, {"LAlt", 0x38},  {"RCtrl", 0x9D},    {"RAlt", 0xB8},   {"Up", 0xC8},
                  {"Down", 0xD0},  {"Left", 0xCB},  {"Right", 0xCD},    {"Pause", 0xC5}};
    for (const auto& key : kNamed)
        if (std::strcmp(key.name, name) == 0)
            return key.code;
    // Letters and digits by their rows on the keyboard.
    static const struct {
        const char* keys;
        int first;
    } kRows[] = {{"1234567890", 0x02}, {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
    if (name[0] && !name[1]) {
        for (const auto& row : kRows)
            if (const char* p = std::strchr(row.keys, name[0]))
                return row.first + static_cast<int>(p - row.keys);
    }
    return -1;
}

bool streamEmpty()
{
    return demo.untakenPresses == 0;
}

void onKeyByte(uint8_t byte)
{
    std::printf("key %02X\n", byte);
    std::fflush(stdout);
    if (demo.bytes.size() == kMaxBars)
        demo.bytes.clear();
    demo.bytes.push_back(byte);
    demo.lastByte = byte;
    if (byte < 0x80)
        demo.untakenPresses++;
    if (byte == 0x81)
        demo.escReleased = true;
}

void mix(int16_t* stereo, int frames, void*)
{
    for (int i = 0; i < frames; i++) {
        int16_t v = 0;
        if (demo.beepFrames > 0) {
            demo.beepFrames--;
            v = (demo.beepPhase++ / 25) % 2 ? 3000 : -3000;  // about 440 Hz
        }
        stereo[i * 2] = stereo[i * 2 + 1] = v;
    }
}

void setPalette()
{
    uint8_t palette[256 * 3];
    for (int i = 0; i < 256; i++)
        palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = static_cast<uint8_t>(i / 4);
    const uint8_t named[5][3] = {{0, 0, 16}, {63, 63, 63}, {16, 16, 16}, {0, 63, 0}, {63, 0, 0}};
    std::memcpy(palette, named, sizeof named);
    platDisplaySetPalette(0, 256, palette);
}

void fill(uint8_t* screen, int x0, int y0, int x1, int y1, uint8_t colour)
{
    for (int y = y0; y < y1; y++)
        std::memset(screen + y * kWidth + x0, colour, x1 - x0);
}

void draw(uint8_t* screen)
{
    std::memset(screen, kBackground, kWidth * kHeight);
    for (int bit = 0; bit < 8; bit++) {
        int x = bit * (kWidth / 8);
        bool set = demo.lastByte & (0x80 >> bit);
        fill(screen, x, 0, x + kWidth / 8, kBlockHeight, set ? kBitSet : kBitClear);
    }
    for (size_t i = 0; i < demo.bytes.size(); i++) {
        int x = static_cast<int>(i) * kBarWidth;
        uint8_t byte = demo.bytes[i];
        fill(screen, x, kHeight - 1 - byte, x + kBarWidth - 1, kHeight, byte < 0x80 ? kMake : kRelease);
    }
}

int usage()
{
    std::fprintf(stderr, "usage: platdemo [--headless [--script FILE] [--flip-ticks N] [--wav FILE]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    PlatOptions options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--headless")
            options.backend = PlatBackend::Headless;
        else if (arg == "--script" && hasValue)
            options.scriptFile = argv[++i];
        else if (arg == "--flip-ticks" && hasValue)
            options.flipTicks = std::atoi(argv[++i]);
        else if (arg == "--wav" && hasValue)
            options.wavFile = argv[++i];
        else
            return usage();
    }
    if (!platInit(options))
        return 1;
    platSetKeyHandler(onKeyByte);
    platSetKeyQueries(streamEmpty, codeByName);
    if (!platDisplayOpen(kWidth, kHeight)) {
        platShutdown();
        return 1;
    }
    setPalette();
    int rate = 0;
    demo.audio = platAudioOpen(kAudioRate, mix, nullptr, &rate);

    std::vector<uint8_t> screen(kWidth * kHeight);
    int buttons = 0;
    while (!demo.escReleased && !platTakeQuitRequest()) {
        int dx, dy;
        platMouseReadMotion(&dx, &dy);
        if (dx || dy || platMouseButtons() != buttons) {
            buttons = platMouseButtons();
            std::printf("mouse %d %d %d\n", dx, dy, buttons);
            std::fflush(stdout);
        }
        if (demo.untakenPresses > 0 && demo.audio) {
            platAudioLock();
            demo.beepFrames = rate / 20;
            platAudioUnlock();
        }
        demo.untakenPresses = 0;
        draw(screen.data());
        platDisplayPresent(screen.data(), kWidth);
    }
    platShutdown();
    return 0;
}
