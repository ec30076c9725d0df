// The signals that end a program, in three kinds:
// - requests to end (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
//   SIGALRM, SIGPWR: those whose default action ends the process): the
//   signal handler only notes the signal, and the program's end handler runs
//   on the main line at the next page flip or event pump, where the
//   program's state is whole;
// - crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): the program's crash
//   handler runs in the signal handler itself, then the signal's default
//   action is put back and the signal raised again, so that the process ends
//   as the signal would have ended it (a core dump stays possible);
// - SIGPIPE and SIGXFSZ are ignored, so that a write to a closed pipe or
//   past the file size limit fails with an error the program reports.
#include <signal.h>

#include <iterator>

#include "platform/backend.h"

namespace {

constexpr int kEndSignals[] = {
    SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// The actions of a set of signals as found, to be put back.
template <size_t N>
struct KeptActions {
    const int (&signals)[N];
    struct sigaction previous[N] = {};
    bool installed = false;

    explicit KeptActions(const int (&list)[N]) : signals(list) {}

    // keepIgnored: a signal the program was started to ignore (nohup, a
    // background job) stays ignored.
    void install(void (*handler)(int), bool keepIgnored)
    {
        if (installed)
            return;
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < N; i++) {
            sigaction(signals[i], nullptr, &previous[i]);
            if (!keepIgnored || previous[i].sa_handler != SIG_IGN)
                sigaction(signals[i], &action, nullptr);
        }
        installed = true;
    }

    void restore()
    {
        if (!installed)
            return;
        for (size_t i = 0; i < N; i++)
            sigaction(signals[i], &previous[i], nullptr);
        installed = false;
    }
};

KeptActions gEndActions(kEndSignals);
KeptActions gCrashActions(kCrashSignals);
KeptActions gIgnoredActions(kIgnoredSignals);
void (*gEndHandler)(int signal) = nullptr;
void (*volatile gCrashHandler)(int signal) = nullptr;
volatile sig_atomic_t gPendingSignal = 0;

extern "C" void noteEndSignal(int signal)
{
    gPendingSignal = signal;
}

extern "C" void onCrashSignal(int signal)
{
    void (*handler)(int) = gCrashHandler;
    gCrashHandler = nullptr;  // a crash inside the handler ends at once
    if (handler != nullptr)
        handler(signal);
    // The signal stays blocked until this handler returns: then it ends the
    // process with its default action. A fault of the program's own comes
    // back by itself when its instruction runs again.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

}  // namespace

void platSetEndHandler(void (*handler)(int signal))
{
    gEndHandler = handler;
    if (handler != nullptr) {
        gEndActions.install(noteEndSignal, true);
        gIgnoredActions.install(SIG_IGN, false);
    } else {
        gEndActions.restore();
        gIgnoredActions.restore();
        gPendingSignal = 0;
    }
}

void platSetCrashHandler(void (*handler)(int signal))
{
    gCrashHandler = handler;
    if (handler != nullptr)
        gCrashActions.install(onCrashSignal, false);
    else
        gCrashActions.restore();
}

void platNoticeEndSignal()
{
    int signal = gPendingSignal;
    if (signal == 0 || gEndHandler == nullptr)
        return;
    gPendingSignal = 0;
    void (*handler)(int) = gEndHandler;
    gEndHandler = nullptr;  // once: the handler is expected to end the program
    handler(signal);
}
