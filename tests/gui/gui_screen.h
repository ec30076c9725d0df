// A whole GUI on the headless platform: a small GUI archive with a pointer,
// a font and the scroll arrows, the 640 x 400 engine screen bound to the
// drawing library, a palette in which gStdColor[k] is entry 32 + k, and a
// script that drives the dialog through the page flips.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "gfx/charset.h"
#include "gfxwriter/gfxwriter.h"
#include "gui_fixture.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "rffwriter/rffwriter.h"
#include "screen/screen.h"
#include "services/key.h"

namespace guitest {

constexpr int kStd = 32;         // gStdColor[k] is palette entry kStd + k
constexpr uint8_t kDesk = 3;     // the picture under the dialogs
constexpr uint8_t kClear = 255;  // transparent in the pictures

inline std::string BuildFolder()
{
    std::string folder = std::string(KAF_BINARY_DIR) + "/gui_test";
    mkdir(folder.c_str(), 0755);
    return folder;
}

// The pointer: a black-outlined white arrow, 7 x 11.
inline std::vector<uint8_t> PointerPicture()
{
    static const char* rows[] = {
        "X......", "XX.....", "XWX....", "XWWX...", "XWWWX..", "XWWWWX.",
        "XWWWWWX", "XWWWXXX", "XWXWX..", "XX.XWX.", "X...XX.",
    };
    std::vector<uint8_t> pixels;
    for (const char* r : rows)
        for (const char* p = r; *p; ++p)
            pixels.push_back(*p == 'X' ? kStd + 0 : *p == 'W' ? kStd + 15 : kClear);
    return zbmBuild(BM_TRAW, kClear, 7, 11, pixels);
}

inline std::vector<uint8_t> ArrowPicture(bool up)
{
    std::vector<uint8_t> pixels;
    for (int r = 0; r < 4; ++r) {
        int row = up ? r : 3 - r;
        for (int c = 0; c < 7; ++c)
            pixels.push_back(c >= 3 - row && c <= 3 + row ? kStd + 0 : kClear);
    }
    return zbmBuild(BM_TRAW, kClear, 7, 4, pixels);
}

// The font: the 8 x 8 character set at an advance of 7, 8 rows high, its
// top row at the y given to the text routines.
constexpr int kFontAdvance = 7;
inline std::vector<uint8_t> FontResource()
{
    return zfnFromCharset(kCharset8x8, kCharsetChars, kFontAdvance, 7, 8, 0);
}

class ScreenTest : public GuiTest {
protected:
    static void SetUpTestSuite()
    {
        // The heap outlives everything, as in the program: the archive's
        // destructor still gives its dictionary back at exit.
        static ZHeap* heap = nullptr;
        if (heap)
            return;
        heap = new ZHeap(16 << 20);
        Resource::heap = heap;
        RffWriter archive;
        archive.add("MOUSE1", "ZBM", 0, 0, PointerPicture());
        archive.add("FONT1", "ZFN", 0, 0, FontResource());
        archive.add("UPARROW", "ZBM", 0, 0, ArrowPicture(true));
        archive.add("DNARROW", "ZBM", 0, 0, ArrowPicture(false));
        // One archive per process, so tests run in parallel never share it;
        // the archive stays open, so its name can go at once.
        std::string path = BuildFolder() + "/GUI" + std::to_string(getpid()) + ".RFF";
        ASSERT_TRUE(archive.write(path));
        gGuiRes.Init(path.c_str(), nullptr);
        unlink(path.c_str());
    }

    void SetUp() override
    {
        GuiTest::SetUp();
        alarm(60);  // a dialog that never ends fails the test instead of hanging it
    }

    void TearDown() override
    {
        platShutdown();
        alarm(0);
    }

    // Starts the headless machine with the script, sets the screen up and
    // fills it with the desk colour. The script's commands run one per flip;
    // it should end with a long wait so that the run outlives the dialogs.
    void Start(const std::string& script = "wait 100000\n")
    {
        std::string path = BuildFolder() + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::ofstream(path) << script;
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        options.scriptFile = path;
        ASSERT_TRUE(platInit(options));
        keyInstall();
        scrSetGameMode(1, 640, 400);
        Mouse::SetRange(640, 400);
        SetPalette();
        std::memset(frameplace, kDesk, xdim * ydim);
    }

    static void SetPalette()
    {
        uint8_t dac[256 * 3] = {};
        dac[kDesk * 3 + 0] = 10;  // a dark teal desk
        dac[kDesk * 3 + 1] = 30;
        dac[kDesk * 3 + 2] = 30;
        for (int k = 0; k < kStdColors; ++k) {
            gStdColor[k] = static_cast<uint8_t>(kStd + k);
            dac[(kStd + k) * 3 + 0] = StdPal[k].r >> 2;
            dac[(kStd + k) * 3 + 1] = StdPal[k].g >> 2;
            dac[(kStd + k) * 3 + 2] = StdPal[k].b >> 2;
        }
        platDisplaySetPalette(0, 256, dac);
    }

    static DICTNODE* Node(const char* name, const char* type) { return gGuiRes.Lookup(name, type); }
};

}  // namespace guitest
