// The screen the drawing benchmarks draw on: the headless display in the
// 640 x 400 mode, on a heap of the benchmark's own and with a folder for its
// files; the tiles, the platform and the folder go when it ends.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "screen/screen.h"
#include "tile/tile.h"

class HeadlessScreen {
public:
    // name names the folder (/tmp/kaf-NAME-XXXXXX).
    HeadlessScreen(const std::string& name, int32_t heapBytes) : heap_(heapBytes)
    {
        Resource::heap = &heap_;
        std::string pattern = "/tmp/kaf-" + name + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        // A script that outlasts any run: a pass may flip a page every time.
        const std::string script = dir + "/script.txt";
        std::ofstream(script) << "wait 2147483647\n";
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        options.scriptFile = script;
        if (!platInit(options))
            std::abort();
        tileRegisterEngineHooks();
        scrSetGameMode(1, 640, 400);
    }

    ~HeadlessScreen()
    {
        tileReset();
        platShutdown();
        std::filesystem::remove_all(dir);
    }

    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    std::string dir;  // the folder, removed at the end

private:
    ZHeap heap_;
};
