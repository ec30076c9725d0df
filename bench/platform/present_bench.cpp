// Presenting the 640 x 400 screen in a real window that fills the desktop
// (fullscreen), at each window size named on the command line: the
// processor time of the whole process (every thread, the renderer's too) per
// presented frame, beside the goal for that size. Every frame differs from
// the one before, so each is converted, uploaded, scaled and presented.
// Needs an X display; present_bench.sh starts Xvfb at each size and runs
// this with SDL's software renderer and its default one.
//   DISPLAY=:N bench_present FRAMES GOAL_MS   (a goal of 0: none)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace {

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_present FRAMES GOAL_MS\n");
        return 2;
    }
    const int frames = std::atoi(argv[1]);
    const double goal = std::atof(argv[2]);
    constexpr int kW = 640, kH = 400;
    PlatOptions options;
    options.backend = PlatBackend::Sdl;
    if (!platInit(options))
        return 1;
    platDisplaySetFullscreen(true);
    platDisplaySetTitle("present bench");
    if (!platDisplayOpen(kW, kH))
        return 1;
    uint8_t palette[256 * 3];
    for (int i = 0; i < 256 * 3; i++)
        palette[i] = uint8_t((i * 7) & 63);
    platDisplaySetPalette(0, 256, palette);
    std::vector<uint8_t> screen(size_t(kW) * kH);
    auto draw = [&](int frame) {
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
                screen[size_t(y) * kW + x] = uint8_t(x / 8 + y / 8 * 3 + frame);
    };
    // A few frames first, so that the window has its size and the renderer
    // its textures.
    for (int i = 0; i < 10; i++) {
        draw(i);
        platDisplayPresent(screen.data(), kW);
    }
    const PlatView view = platDisplayView();
    double spent = 0;
    for (int i = 0; i < frames; i++) {
        draw(i + 10);  // not timed: the program's own drawing
        const double before = processCpuMs();
        platDisplayPresent(screen.data(), kW);
        spent += processCpuMs() - before;
    }
    platShutdown();
    const double perFrame = spent / frames;
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    const bool met = goal <= 0 || perFrame <= goal;
    char goalText[64] = "no goal: shown for comparison";
    if (goal > 0)
        std::snprintf(goalText, sizeof goalText, "goal: at most %.0f ms", goal);
    std::printf("%-9s window %4d x %4d, picture %4d x %4d: %6.2f ms of processor time per frame (%s)%s\n",
                driver ? driver : "default", view.windowWidth, view.windowHeight, view.picture.w, view.picture.h,
                perFrame, goalText, met ? "" : "  -- missed");
    return met ? 0 : 1;
}
