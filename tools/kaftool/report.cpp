#include "kaftool/report.h"

#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config/script.h"
#include "services/error.h"

namespace {

struct ReportState {
    std::string file;
    Progress* progress = nullptr;  // the bar showing, if any
};
ReportState gReport;

// Module messages may run over several lines; a report is one line.
std::string oneLine(const char* message)
{
    std::string line;
    bool blank = false;
    for (const char* p = message; *p; p++) {
        bool space = *p == ' ' || *p == '\n' || *p == '\t' || *p == '\r';
        if (space) {
            // A space is only noted here and written before the next word, so none is left at
            // either end.
            blank = !line.empty();
            continue;
        }
        if (blank)
            line += ' ';
        blank = false;
        line += *p;
    }
    return line;
}

void fatalErrorHandler(const Error& error)
{
    reportError(gReport.file, oneLine(error.message));
    std::fflush(stdout);
    // _Exit runs no destructors and flushes no streams, hence the fflush before it.
    std::_Exit(kExitProblem);
}

// The setup store's own errors (a missing or damaged setup file) are reported
// the same way instead of on standard output, which may hold a result.
void setupFatalHook(const char* message)
{
    reportError(gReport.file, oneLine(message));
    std::fflush(stdout);
    std::_Exit(kExitProblem);
}

// A result that did not reach standard output (a full disk, a closed pipe)
// is a failure, whatever the command found.
void checkStandardOutput()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    reportError("", std::string("standard output cannot be written: ") + std::strerror(errno));
    std::_Exit(kExitProblem);
}

}  // namespace

void reportError(const std::string& file, const std::string& what)
{
    progressWipe();
    if (file.empty())
        std::fprintf(stderr, "kaftool: %s\n", what.c_str());
    else
        std::fprintf(stderr, "kaftool: %s: %s\n", file.c_str(), what.c_str());
}

void reportSetFile(const std::string& file)
{
    gReport.file = file;
}

void reportInstallErrorHandler()
{
    std::atexit(checkStandardOutput);
    errSetHandler(fatalErrorHandler);
    errCatchOutOfMemory();
    SCRIPT_SetFatalHook(setupFatalHook);
}

Progress::Progress(const std::string& label, int total) : label(label), total(total), shown(isatty(STDERR_FILENO))
{
    gReport.progress = this;
    draw();
}

Progress::~Progress()
{
    wipe();
    gReport.progress = nullptr;
}

void Progress::wipe()
{
    if (shown && shownWidth >= 0)
        std::fprintf(stderr, "\r\033[K");
    // -1 means no bar is on screen, which forces the next draw.
    shownWidth = -1;
}

void progressWipe()
{
    if (gReport.progress)
        gReport.progress->wipe();
}

void Progress::step()
{
    done++;
    draw();
}

void Progress::draw()
{
    constexpr int kBarWidth = 30;
    if (!shown || total <= 0)
        return;
    int width = static_cast<int>(int64_t(done) * kBarWidth / total);
    // Steps that leave the bar's width unchanged print nothing, except the last, so the count ends
    // at the total. With 300 frames it redraws every 10 steps.
    if (width == shownWidth && done != total)
        return;
    shownWidth = width;
    std::string bar(width, '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\r%s [%s] %d/%d", label.c_str(), bar.c_str(), done, total);
    std::fflush(stderr);
}
