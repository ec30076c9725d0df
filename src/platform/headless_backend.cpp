// The headless backend: no window, virtual time, scripted input.
//
// Each page flip is one step of a fixed time step: the clock advances by
// flipTicks ticks of 120 Hz, the timer handler is called as many times as
// its rate asks for that span (a fractional accumulator carries the rest, so
// rate r gives exactly r calls per virtual second), the audio is mixed for
// the same span, and then the script moves on by at most one step. A step
// waits for a flip at which the program has taken every key typed so far, so
// a script never races the program. When the script is exhausted and the
// program flips again, the run ends with exit status 4.
//
// The window is a model: a size (as the sdl backend would open it on a
// 1920 x 1080 desktop, changed by the script's window command, the whole
// desktop in fullscreen) from which the view is laid out as sdl lays it out,
// so that the pointer and the display settings behave as in a real window.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/backend.h"
#include "platform/headless_script.h"
#include "platform/png_writer.h"
#include "platform/view_layout.h"
#include "platform/wav_writer.h"

namespace {

constexpr int64_t kTicksPerSecond = 120;
constexpr int kExitScriptDone = 4;
constexpr int kExitScriptError = 2;
constexpr int kDesktopWidth = 1920, kDesktopHeight = 1080;

[[noreturn]] void endRun(int status)
{
    platShutdown();
    std::fflush(nullptr);
    _exit(status);
}

class HeadlessBackend final : public PlatformBackend {
public:
    bool init(const PlatOptions& options) override
    {
        flipTicks_ = std::max(options.flipTicks, 1);
        scriptFile_ = options.scriptFile;
        wavFile_ = options.wavFile;
        if (!scriptFile_.empty()) {
            std::ifstream in(scriptFile_, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "script %s: cannot read the file\n", scriptFile_.c_str());
                return false;
            }
            std::ostringstream text;
            text << in.rdbuf();
            scriptText_ = text.str();
        }
        return true;
    }

    void shutdown() override
    {
        tickerStop();
        audioClose();
    }

    bool displayOpen(int width, int height, const PlatDisplaySettings& settings) override
    {
        settings_ = settings;
        screenWidth_ = width;
        screenHeight_ = height;
        if (windowWidth_ == 0)
            platOpeningWindowSize(width, height, settings.scaling, settings.aspect, kDesktopWidth, kDesktopHeight,
                                  &windowWidth_, &windowHeight_);
        return true;
    }
    void displayClose() override
    {
        screenWidth_ = screenHeight_ = 0;
        windowWidth_ = windowHeight_ = 0;
    }
    void setDisplay(const PlatDisplaySettings& settings) override { settings_ = settings; }
    PlatView view() override
    {
        if (screenWidth_ == 0)
            return PlatView{};
        bool full = settings_.fullscreen;
        return platLayoutView(screenWidth_, screenHeight_, full ? kDesktopWidth : windowWidth_,
                              full ? kDesktopHeight : windowHeight_, settings_.scaling, settings_.aspect);
    }
    // The modelled pointer stays where the script put it.
    void setAbsolutePointer(bool) override {}
    // The script's relative motion stands for a captured mouse, its pointer
    // command for the system's pointer moved over a window that has let the
    // mouse go.
    bool mouseCaptured() override { return captured_; }

    void present(const PlatFrame& frame, const PlatChange&) override
    {
        advanceTicker();
        advanceAudio();
        stepScript(frame);
    }

    // A flip of the same frame, so time and the script move as they always do.
    void waitEvent(const PlatFrame& frame, int) override { present(frame, PlatChange{false}); }
    void waitRetrace() override {}
    void pumpEvents() override {}

    void tickerStart() override
    {
        if (tickerRunning_)
            return;
        tickerRunning_ = true;
        tickerAccumulator_ = 0;
    }
    void tickerSetRate(int ratePerSecond) override
    {
        if (ratePerSecond == tickerRate_)
            return;
        tickerRate_ = ratePerSecond;
        tickerAccumulator_ = 0;
    }
    void tickerStop() override { tickerRunning_ = false; }

    bool audioOpen(int rate, PlatMixCallback mix, void* user, int* obtainedRate, std::string* noDevice) override
    {
        audioClose();
        const char* noAudio = std::getenv("KAF_HEADLESS_NO_AUDIO");
        if (noAudio && *noAudio && std::strcmp(noAudio, "0") != 0) {
            *noDevice = "no audio device (KAF_HEADLESS_NO_AUDIO is set)";
            return false;
        }
        if (!wavFile_.empty() && !wav_.open(wavFile_, rate)) {
            std::fprintf(stderr, "cannot write %s\n", wavFile_.c_str());
            return false;
        }
        audioRate_ = rate;
        mix_ = mix;
        mixUser_ = user;
        audioAccumulator_ = 0;
        if (obtainedRate)
            *obtainedRate = rate;
        return true;
    }
    void audioClose() override
    {
        mix_ = nullptr;
        wav_.close();
    }
    // Mixing runs inside the page flip, on the main line: nothing to exclude.
    void audioLock() override {}
    void audioUnlock() override {}

private:
    void advanceTicker()
    {
        if (!tickerRunning_)
            return;
        int64_t num = tickerRate_ > 0 ? tickerRate_ : kPlatBiosRateNum;
        int64_t den = tickerRate_ > 0 ? 1 : kPlatBiosRateDen;
        tickerAccumulator_ += flipTicks_ * num;
        int64_t unit = kTicksPerSecond * den;
        int64_t calls = tickerAccumulator_ / unit;
        tickerAccumulator_ %= unit;
        for (int64_t i = 0; i < calls; i++)
            platCallTimerHandler();
    }

    void advanceAudio()
    {
        if (!mix_)
            return;
        audioAccumulator_ += static_cast<int64_t>(audioRate_) * flipTicks_;
        int64_t frames = audioAccumulator_ / kTicksPerSecond;
        audioAccumulator_ %= kTicksPerSecond;
        constexpr int kChunk = 1024;
        int16_t buffer[kChunk * 2];
        while (frames > 0) {
            int n = static_cast<int>(std::min<int64_t>(frames, kChunk));
            std::fill(buffer, buffer + n * 2, 0);
            mix_(buffer, n, mixUser_);
            wav_.write(buffer, n);
            frames -= n;
        }
    }

    [[noreturn]] void scriptError(int line, const std::string& message)
    {
        std::fprintf(stderr, "script %s line %d: %s\n", scriptFile_.c_str(), line, message.c_str());
        endRun(kExitScriptError);
    }

    void stepScript(const PlatFrame& frame)
    {
        if (!parsed_) {
            parsed_ = true;
            ScriptParseResult result = scriptParse(scriptText_, platKeyCodeByName);
            if (result.errorLine)
                scriptError(result.errorLine, result.error);
            commands_ = std::move(result.commands);
        }
        if (waitLeft_ > 0) {
            waitLeft_--;
            return;
        }
        if (!active_ && next_ == commands_.size()) {
            if (exhausted_)
                endRun(kExitScriptDone);
            exhausted_ = true;  // the program's next flip ends the run
            if (commands_.empty())
                endRun(kExitScriptDone);
            return;
        }
        if (!platKeyStreamEmpty())
            return;
        if (active_) {
            stepChord();
        } else {
            const ScriptCommand& command = commands_[next_++];
            run(command, frame);
        }
        if (!active_ && next_ == commands_.size())
            exhausted_ = true;
    }

    // One chord of the active key command goes down, or the one down comes up.
    void stepChord()
    {
        const std::vector<uint8_t>& chord = active_->chords[chord_];
        if (!chordDown_) {
            for (uint8_t code : chord)
                platFeedKey(code, true);
            chordDown_ = true;
            return;
        }
        for (auto it = chord.rbegin(); it != chord.rend(); ++it)
            platFeedKey(*it, false);
        chordDown_ = false;
        if (++chord_ == active_->chords.size())
            active_ = nullptr;
    }

    // Another program's work (a test writing a file the editor watches)
    // happens in real time: the flip is held until the file it leaves
    // behind exists, so that the passes after it see what it did.
    void awaitFile(const ScriptCommand& command)
    {
        const uint64_t end = platMillis() + uint64_t(command.count) * 1000;
        while (access(command.file.c_str(), F_OK) != 0) {
            if (platMillis() >= end)
                scriptError(command.line,
                            command.file + " did not appear within " + std::to_string(command.count) + " s");
            usleep(5000);
        }
    }

    void run(const ScriptCommand& command, const PlatFrame& frame)
    {
        switch (command.op) {
        case ScriptOp::Keys:
            if (command.chords.empty())
                break;  // type ""
            active_ = &command;
            chord_ = 0;
            chordDown_ = false;
            stepChord();
            break;
        case ScriptOp::Hold: platFeedKey(command.code, true); break;
        case ScriptOp::Release: platFeedKey(command.code, false); break;
        case ScriptOp::Mouse:
            captured_ = true;
            platAddMouseMotion(command.dx, command.dy);
            break;
        case ScriptOp::Button: platSetMouseButton(command.button, command.down); break;
        case ScriptOp::Wheel: platAddMouseWheel(command.count); break;
        case ScriptOp::Pointer: {
            captured_ = false;
            int wx, wy;
            platScreenToWindow(view(), command.dx, command.dy, &wx, &wy);
            platSetPointer(wx, wy);
            break;
        }
        case ScriptOp::Window:
            windowWidth_ = command.dx;
            windowHeight_ = command.dy;
            break;
        case ScriptOp::Wait: waitLeft_ = command.count; break;
        case ScriptOp::Snap:
            if (!platWritePng(command.file, frame.width, frame.height, frame.pixels.data(), frame.palette))
                scriptError(command.line, "cannot write " + command.file);
            break;
        case ScriptOp::Await: awaitFile(command); break;
        }
    }

    PlatDisplaySettings settings_;
    int screenWidth_ = 0, screenHeight_ = 0;  // 0 while no screen is open
    int windowWidth_ = 0, windowHeight_ = 0;  // the modelled window when not fullscreen
    bool captured_ = true;                    // see mouseCaptured

    int flipTicks_ = 2;
    std::string scriptFile_, scriptText_, wavFile_;

    bool parsed_ = false;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    const ScriptCommand* active_ = nullptr;  // the key command under way
    size_t chord_ = 0;
    bool chordDown_ = false;
    int waitLeft_ = 0;
    bool exhausted_ = false;

    bool tickerRunning_ = false;
    int tickerRate_ = 0;
    int64_t tickerAccumulator_ = 0;

    int audioRate_ = 0;
    PlatMixCallback mix_ = nullptr;
    void* mixUser_ = nullptr;
    int64_t audioAccumulator_ = 0;
    WavWriter wav_;
};

}  // namespace

std::unique_ptr<PlatformBackend> platMakeHeadlessBackend()
{
    return std::make_unique<HeadlessBackend>();
}
