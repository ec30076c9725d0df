// The editor's file, background and preview commands on the headless
// machine: a heap with the animation record, a small GUI archive for the
// dialogs, a fresh folder as the current directory for every test, and the
// 640 x 400 screen with the 120 Hz clock running in virtual time.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "anim/kaf.h"
#include "config/config.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "gui/gui_screen.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "rffwriter/rffwriter.h"
#include "screen/screen.h"
#include "services/gameclock.h"
#include "services/key.h"

namespace filestest {

using namespace guitest;

constexpr int32_t kHeapSize = 16 << 20;

// The memory of the document's record, from the heap; the tests set it up and
// read it back directly.
inline KAF*& RecordMemory()
{
    static KAF* record = nullptr;
    return record;
}
inline KAF& Record()
{
    return *RecordMemory();
}

class FilesTest : public ScreenTest {
protected:
    // The test's own editor, on the record the run keeps.
    Editor editor;

    static void SetUpTestSuite()
    {
        // Heap, archive and record live for the whole run, as in the program.
        static bool ready = false;
        if (ready)
            return;
        ready = true;
        Resource::heap = new ZHeap(kHeapSize);
        RffWriter archive;
        archive.add("MOUSE1", "ZBM", 0, 0, PointerPicture());
        archive.add("FONT1", "ZFN", 0, 0, FontResource());
        archive.add("UPARROW", "ZBM", 0, 0, ArrowPicture(true));
        archive.add("DNARROW", "ZBM", 0, 0, ArrowPicture(false));
        OpenArchive(gGuiRes, archive);
        RecordMemory() = static_cast<KAF*>(Resource::Alloc(sizeof(KAF)));
    }

    // Opens res on the archive's bytes. The archive keeps its file open, so
    // the file is removed at once: test programs running side by side never
    // share one.
    static void OpenArchive(Resource& res, const RffWriter& archive)
    {
        char pattern[] = "/tmp/kaf-files-rff-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        std::string path = std::string(pattern) + "/ARCHIVE.RFF";
        ASSERT_TRUE(archive.write(path));
        res.Init(path.c_str(), nullptr);
        std::filesystem::remove_all(pattern);
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        char pattern[] = "/tmp/kaf-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Recovery files and the user's settings, too, stay in the test's folder.
        setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        oldFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        CONFIG_ResetSettings();
        scrReset();
        editor.document.attach(RecordMemory());
        editor.document.newAnimation(gDefaultOriginX, gDefaultOriginY);
    }

    void TearDown() override
    {
        ScreenTest::TearDown();
        std::filesystem::current_path(oldFolder_);
        std::filesystem::remove_all(folder_);
    }

    // The headless machine with the script (one command per flip; it should
    // end with a long wait), the screen, the clock at 120 Hz and the desk
    // colour on the screen.
    void Start(const std::string& script = "wait 100000\n")
    {
        std::ofstream("script.txt") << script;
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        options.scriptFile = folder_ + "/script.txt";
        ASSERT_TRUE(platInit(options));
        platSetTimerHandler(ClockStrobe);
        platTickerSetRate(120);
        platTickerStart();
        keyInstall();
        scrSetGameMode(1, 640, 400);
        Mouse::SetRange(640, 400);
        SetPalette();
        std::memset(frameplace, kDesk, xdim * ydim);
    }

    // Keys typed before a command runs; its loops take one per pass.
    static void Queue(std::initializer_list<uint8_t> codes)
    {
        for (uint8_t code : codes)
            keyPokeStream(code);
    }

    static std::string Message() { return scrMessageText(); }

    static std::string ReadFile(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void WriteFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    static bool Exists(const std::string& name) { return std::filesystem::exists(name); }

    // The names in the current folder, sorted, the test's script left out.
    std::string Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            std::string name = entry.path().filename().string();
            if (name != "script.txt")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text;
    }

    std::string folder_;
    std::filesystem::path oldFolder_;
};

}  // namespace filestest
