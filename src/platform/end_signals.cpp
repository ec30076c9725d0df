// SIGTERM, SIGHUP and SIGINT as a request to end the program: the signal
// handler only notes the signal, and the program's end handler runs on the
// main line at the next page flip or event pump, where the program's state
// is whole.
#include <signal.h>

#include <iterator>

#include "platform/backend.h"

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr size_t kEndSignalCount = std::size(kEndSignals);

struct EndSignalState {
    void (*handler)(int signal) = nullptr;
    struct sigaction previous[kEndSignalCount] = {};  // as found, for each of kEndSignals
    bool installed = false;
};
EndSignalState gEnd;
volatile sig_atomic_t gPendingSignal = 0;

extern "C" void noteEndSignal(int signal)
{
    gPendingSignal = signal;
}

}  // namespace

void platSetEndHandler(void (*handler)(int signal))
{
    gEnd.handler = handler;
    if (handler != nullptr && !gEnd.installed) {
        struct sigaction action = {};
        action.sa_handler = noteEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < kEndSignalCount; i++) {
            sigaction(kEndSignals[i], nullptr, &gEnd.previous[i]);
            // A signal the program was started to ignore (nohup, a
            // background job) stays ignored.
            if (gEnd.previous[i].sa_handler != SIG_IGN)
                sigaction(kEndSignals[i], &action, nullptr);
        }
        gEnd.installed = true;
    } else if (handler == nullptr && gEnd.installed) {
        for (size_t i = 0; i < kEndSignalCount; i++)
            sigaction(kEndSignals[i], &gEnd.previous[i], nullptr);
        gEnd.installed = false;
        gPendingSignal = 0;
    }
}

void platNoticeEndSignal()
{
    int signal = gPendingSignal;
    if (signal == 0 || gEnd.handler == nullptr)
        return;
    gPendingSignal = 0;
    void (*handler)(int) = gEnd.handler;
    gEnd.handler = nullptr;  // once: the handler is expected to end the program
    handler(signal);
}
