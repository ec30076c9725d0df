// platdemo: a small program on the platform layer alone, to see and test a
// backend end to end.
//
//   platdemo [--headless [--script FILE] [--flip-ticks N] [--wav FILE]]
//            [--fullscreen] [--scaling fit|whole] [--aspect square|4:3]
//            [--absolute] [--title TEXT]
//
// It opens a 640 x 400 screen and draws, for every keyboard byte received, a
// bar whose height is the byte's value plus one (green below 80h, red from 80h
// up), and the last byte's eight bits as blocks across the top (white for 1,
// grey for 0, the highest bit on the left). Each byte is also printed as
// "key XX" on standard output, and each key press beeps. Mouse motion and
// button changes are printed as "mouse DX DY BUTTONS", wheel steps as
// "wheel N", and with the absolute pointer its screen pixel as "pointer X Y"
// ("pointer none" outside the picture). Every change of the view is printed
// as "view X Y W H FX FY" (the picture's place in the window and the
// whole-number factors). F9 toggles the absolute pointer, F10 the scaling,
// F11 fullscreen and F12 the aspect. Esc's release byte (81h) or closing the
// window ends it with status 0.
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
    uint8_t toggle = 0;  // the F9 to F12 key pressed last, 0 once acted on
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
    if (byte == 0x43 || byte == 0x44 || byte == 0x57 || byte == 0x58)
        demo.toggle = byte;
}

// F9 absolute pointer, F10 scaling, F11 fullscreen, F12 aspect.
void applyToggle()
{
    switch (demo.toggle) {
    case 0x43: platMouseSetAbsolute(!platMouseAbsolute()); break;
    case 0x44:
        platDisplaySetScaling(platDisplayScaling() == PlatScaling::Fit ? PlatScaling::Whole : PlatScaling::Fit);
        break;
    case 0x57: platDisplaySetFullscreen(!platDisplayFullscreen()); break;
    case 0x58:
        platDisplaySetAspect(platDisplayAspect() == PlatAspect::Square ? PlatAspect::FourByThree : PlatAspect::Square);
        break;
    default: break;
    }
    demo.toggle = 0;
}

// Prints what changed about the view, the wheel and the absolute pointer.
void reportPointing()
{
    static PlatView lastView;
    static std::string lastPointer;
    PlatView view = platDisplayView();
    const PlatRect& p = view.picture;
    const PlatRect& q = lastView.picture;
    if (p.x != q.x || p.y != q.y || p.w != q.w || p.h != q.h || view.factorX != lastView.factorX ||
        view.factorY != lastView.factorY) {
        std::printf("view %d %d %d %d %d %d\n", p.x, p.y, p.w, p.h, view.factorX, view.factorY);
        lastView = view;
    }
    if (int steps = platMouseReadWheel())
        std::printf("wheel %d\n", steps);
    std::string pointer;
    int x, y;
    if (platMouseAbsolute())
        pointer = platMousePointer(&x, &y) ? std::to_string(x) + " " + std::to_string(y) : "none";
    if (pointer != lastPointer && !pointer.empty())
        std::printf("pointer %s\n", pointer.c_str());
    lastPointer = pointer;
    std::fflush(stdout);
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
    std::fprintf(stderr, "usage: platdemo [--headless [--script FILE] [--flip-ticks N] [--wav FILE]]\n"
                         "                [--fullscreen] [--scaling fit|whole] [--aspect square|4:3]\n"
                         "                [--absolute] [--title TEXT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    PlatOptions options;
    bool fullscreen = false, absolute = false;
    PlatScaling scaling = PlatScaling::Fit;
    PlatAspect aspect = PlatAspect::Square;
    const char* title = nullptr;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        std::string value = hasValue ? argv[i + 1] : "";
        if (arg == "--headless")
            options.backend = PlatBackend::Headless;
        else if (arg == "--script" && hasValue)
            options.scriptFile = argv[++i];
        else if (arg == "--flip-ticks" && hasValue)
            options.flipTicks = std::atoi(argv[++i]);
        else if (arg == "--wav" && hasValue)
            options.wavFile = argv[++i];
        else if (arg == "--fullscreen")
            fullscreen = true;
        else if (arg == "--absolute")
            absolute = true;
        else if (arg == "--scaling" && (value == "fit" || value == "whole"))
            scaling = argv[++i][0] == 'f' ? PlatScaling::Fit : PlatScaling::Whole;
        else if (arg == "--aspect" && (value == "square" || value == "4:3"))
            aspect = argv[++i][0] == 's' ? PlatAspect::Square : PlatAspect::FourByThree;
        else if (arg == "--title" && hasValue)
            title = argv[++i];
        else
            return usage();
    }
    if (!platInit(options))
        return 1;
    platDisplaySetFullscreen(fullscreen);
    platDisplaySetScaling(scaling);
    platDisplaySetAspect(aspect);
    platMouseSetAbsolute(absolute);
    platSetKeyHandler(onKeyByte);
    platSetKeyQueries(streamEmpty, codeByName);
    if (!platDisplayOpen(kWidth, kHeight)) {
        platShutdown();
        return 1;
    }
    if (title)
        platDisplaySetTitle(title);  // the open window's title changes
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
        applyToggle();
        reportPointing();
        draw(screen.data());
        platDisplayPresent(screen.data(), kWidth);
    }
    platShutdown();
    return 0;
}
