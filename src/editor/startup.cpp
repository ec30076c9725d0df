// Start-up in its fixed order, shutdown, the fatal-error handler and the
// command line.
#include "editor/startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "config/config.h"
#include "editor/document.h"
#include "editor/editloop.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/animation_file.h"
#include "editor/kaffile.h"
#include "editor/recovery.h"
#include "editor/rescue.h"
#include "editor/undo.h"
#include "editor/view_settings.h"
#include "engine/engine.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "screen/screen.h"
#include "services/debug.h"
#include "services/dpmi.h"
#include "services/error.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/mouse.h"
#include "services/timer.h"
#include "services/tio.h"
#include "sound/sound.h"
#include "tile/tile.h"
#include "video/video.h"

namespace {

constexpr int kFileHandles = 35;
constexpr int kClockRate = 120;
constexpr int kTitleSize = 256;
constexpr uint8_t kTitleAttribute = 0x5E;
constexpr int kExitUsage = 2;

// A fatal error must not leave the ticker thread or the audio device running
// into a process that is going away.
void stopMachineOnFatalError()
{
    platTickerStop();
    platAudioClose();
}

void showConfigProblem(const char* text)
{
    scrSetMessage(text);
}

bool fileExists(const char* name)
{
    return access(platResolveName(name).c_str(), F_OK) == 0;
}

// A screen font of the GUI archive, locked for the whole run.
ZFONT* lockFont(const char* name)
{
    DICTNODE* node = gGuiRes.Lookup(name, "ZFN");
    if (!node)
        ThrowError("%s.ZFN not found", name);
    ZFONT* font = static_cast<ZFONT*>(gGuiRes.Lock(node));
    if (!gfxFontValid(font, node->size))
        ThrowError("%s.ZFN is damaged", name);
    return font;
}

bool parseCount(const char* text, int* value)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 1 || v > 1000000)
        return false;
    *value = static_cast<int>(v);
    return true;
}

void startUp(Editor& ed, const CommandLine& line)
{
    // 1-3: the text console with the title line.
    ed.startup.oldDisplayMode = gGetMode();
    char title[kTitleSize];
    std::snprintf(title, sizeof title, "KAF Animation Editor [%s] -- DISTRIBUTE !!!", gBuildDate);
    tioInit(1);
    tioCenterString(0, 0, tioScreenCols - 1, title, kTitleAttribute);
    platTextEcho(title);
    tioWindow(1, 0, tioScreenRows - 2, tioScreenCols);

    // 4-5
    if (platFileHandles(kFileHandles) < kFileHandles)
        ThrowError("Not enough file handles available");
    CONFIG_ReadSetup();
    CONFIG_SetReportHook(showConfigProblem);

    // 6-8: the heap, the archives and the record.
    tioPrint("Initializing heap and resource system");
    Resource::heap = new ZHeap(static_cast<int32_t>(dpmiDetermineMaxRealAlloc()));
    tioPrint("Initializing resource archive");
    gSysRes.Init(gResourceRFF, "*.*");
    gGuiRes.Init(gGUIRFF, nullptr);
    KAF* record = static_cast<KAF*>(Resource::Alloc(sizeof(KAF)));
    dassert(record != NULL);
    ed.document.attach(record);
    undoStart(ed);

    // 9-10
    tioPrint("Initializing mouse");
    if (!initmouse())
        tioPrint("Mouse not detected");
    editorInstallErrorHandler(ed);

    // 11-15: screen, tiles, keyboard, timer, sound.
    tioPrint("Initializing screen");
    tileRegisterEngineHooks();
    scrInit();
    tioPrint("Loading tiles");
    if (tileInit() <= 0)
        ThrowError("ART files not found");
    keyInstall();
    scrCreateStdColors();
    tioPrint("Installing timer");
    timerRegisterClient(ClockStrobe, kClockRate);
    timerInstall();
    tioPrint("Engaging sound subsystem...");
    if (fileExists(gSoundsRFF))
        sndInit();
    const std::string soundOff = *sndOffReason() ? std::string("Sound is off: ") + sndOffReason() : "";
    if (!soundOff.empty())
        tioPrint("%s", soundOff.c_str());

    // 16-18: graphics, fonts, background.
    tioPrint("Engaging graphics subsystem...");
    viewApplyWindowSettings();
    scrSetGameMode(1, 640, 400);
    Mouse::SetRange(xdim, ydim);
    scrSetGamma(gGamma);
    scrSetPalette(gBackgroundPal);
    scrSetDac();
    pFont1 = lockFont("FONT1");
    pFont2 = lockFont("FONT2");
    if (gShowBackground)
        loadBackground();
    if (!soundOff.empty())
        scrSetMessage(soundOff.c_str());

    // Temporaries that killed autosaves left, of pairs no running editor holds.
    recoveryCleanFolder();
    // 19-20: the animation.
    ed.document.newAnimation(gDefaultOriginX, gDefaultOriginY);
    // Changes a run that did not end normally left are offered for the
    // file as named (also when it is missing), or for the unnamed animation.
    if (!line.file.empty()) {
        std::snprintf(ed.document.nameBuffer(), kKafNameSize, "%s", line.file.c_str());
        if (kafNoSuchFile(ed.document.name())) {
            // A name for a file to come: the animation starts empty under it.
            char disk[kKafNameSize], text[kMessageBufferSize];
            kafDiskName(ed.document.name(), ".KAF", disk);
            std::snprintf(text, sizeof text, "New animation %s", disk);
            scrSetMessage(text);
            // A file another editor saves under the name meanwhile is asked about.
            kafRecordFileIdentity(ed);
            recoveryOffer(ed);
        } else if (const bool loaded = LoadKAF(ed); !recoveryOffer(ed) && !loaded) {
            if (LoadAs(ed) != LoadAsResult::Cancelled)
                recoveryOffer(ed);
        }
    } else {
        kafRecordFileIdentity(ed);
        recoveryOffer(ed);
    }
}

void shutDown(Editor& ed)
{
    gSetMode(ed.startup.oldDisplayMode);
    sndTerm();
    timerRemove();
    uninitengine();
    errSetHandler(ed.startup.prevErrorHandler);
}

// A signal that ends a program (SIGTERM, SIGHUP, SIGINT, SIGQUIT, ...), noticed at a page flip of whatever loop runs (the
// edit loop, a dialog, the picker, the preview): the editor ends at once, as
// after a fatal error, with unsaved changes written to the rescue file first.
// Nobody is there to answer "Save Changes?" during a shutdown.
[[noreturn]] void endOnSignal(int signal)
{
    Editor& ed = *rescueRegistered();
    keyRemove();
    shutDown(ed);
    std::printf("Ended by signal %d (%s).\n", signal, strsignal(signal));
    bool unsaved = rescueUnsavedChanges(ed);
    platShutdown();
    std::fflush(stdout);
    std::exit(unsaved ? 1 : 0);
}

// The autosave runs in every loop's pass (the edit loop, the dialogs, the
// picker, the preview, the key help and the sound chooser), on the editor
// that start-up registered.
void autosaveOnPass()
{
    Editor* ed = rescueRegistered();
    if (ed == nullptr || !ed->document.attached())
        return;
    rescuePrepare(*ed);
    recoveryPass(*ed);
}

}  // namespace

const char* commandLineUsage()
{
    return "usage: kafedit [-C DIR] [--headless [--script FILE] [--flip-ticks N] [--wav FILE.wav]] [FILE]\n"
           "       kafedit --help | --version\n"
           "  FILE             the animation to open (the extension .KAF is used on disk)\n"
           "  -C DIR           work in the folder DIR (the game's data and KAFEDIT.CNF)\n"
           "  --headless       run without a window, in virtual time\n"
           "  --script FILE    headless: the keys, mouse and snapshots to play\n"
           "  --flip-ticks N   headless: 120 Hz ticks per page flip (default 2)\n"
           "  --wav FILE.wav   headless: write the sound to a WAV file\n";
}

bool parseCommandLine(int argc, char** argv, CommandLine* line, std::string* error)
{
    *line = CommandLine{};
    bool headlessOnly = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            line->action = CommandLine::Action::Help;
            return true;
        } else if (arg == "--version") {
            line->action = CommandLine::Action::Version;
            return true;
        } else if (arg == "-C") {
            if (!value(&line->folder))
                return false;
        } else if (arg == "--headless") {
            line->headless = true;
        } else if (arg == "--script") {
            if (!value(&line->script))
                return false;
            headlessOnly = true;
        } else if (arg == "--wav") {
            if (!value(&line->wavFile))
                return false;
            headlessOnly = true;
        } else if (arg == "--flip-ticks") {
            std::string count;
            if (!value(&count))
                return false;
            if (!parseCount(count.c_str(), &line->flipTicks)) {
                *error = "--flip-ticks needs a whole number from 1 up, not '" + count + "'";
                return false;
            }
            headlessOnly = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else {
            line->file = arg;
            break;
        }
    }
    if (headlessOnly && !line->headless) {
        *error = "--script, --flip-ticks and --wav need --headless";
        return false;
    }
    if (line->file.size() > kKafNameSize - 1) {
        *error = "the file name is longer than 127 characters";
        return false;
    }
    return true;
}

int kafeditMain(int argc, char** argv)
{
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, &line, &error)) {
        std::fprintf(stderr, "kafedit: %s\n%s", error.c_str(), commandLineUsage());
        return kExitUsage;
    }
    if (line.action == CommandLine::Action::Help) {
        std::fputs(commandLineUsage(), stdout);
        return 0;
    }
    if (line.action == CommandLine::Action::Version) {
        std::printf("KAF Animation Editor %s\n", gBuildDate);
        return 0;
    }
    // Files named on the command line are the user's, relative to where the
    // editor was started; only the animation's name belongs to the data folder.
    for (std::string* path : {&line.script, &line.wavFile})
        if (!path->empty() && (*path)[0] != '/')
            *path = std::filesystem::absolute(*path).string();
    if (!line.folder.empty() && chdir(line.folder.c_str()) != 0) {
        std::fprintf(stderr, "kafedit: cannot change to the folder %s: %s\n", line.folder.c_str(),
                     std::strerror(errno));
        return kExitUsage;
    }

    PlatOptions options;
    options.backend = line.headless ? PlatBackend::Headless : PlatBackend::Sdl;
    options.scriptFile = line.script;
    options.flipTicks = line.flipTicks;
    options.wavFile = line.wavFile;
    if (!platInit(options))
        return 1;
    errSetFatalCleanup(stopMachineOnFatalError);
    // The editor's whole state, handed down from here.
    Editor ed;
    platSetEndHandler(endOnSignal);
    rescueArmAtExit(ed, true);
    clockSetPassWork(autosaveOnPass);
    platSetCrashHandler(rescueOnCrash);

    startUp(ed, line);
    EditLoop(ed);
    clockSetPassWork(nullptr);
    platSetCrashHandler(nullptr);
    rescueArmAtExit(ed, false);
    shutDown(ed);
    rescueRegister(nullptr);
    platShutdown();
    return 0;
}

void editorInstallErrorHandler(Editor& ed)
{
    rescueRegister(&ed);
    ed.startup.prevErrorHandler = errSetHandler(EditorErrorHandler);
}

void EditorErrorHandler(const Error& error)
{
    Editor& ed = *rescueRegistered();
    // The user's work first, before any clean-up step can fail.
    rescueUnsavedChanges(ed);
    uninitengine();
    keyRemove();
    // Back to text mode (the window closes), so the report is seen.
    gSetMode(ed.startup.oldDisplayMode);
    ed.startup.prevErrorHandler(error);
}
