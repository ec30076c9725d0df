// How kaftool reports: errors as "kaftool: FILE: what is wrong" on standard
// error, fatal errors of the modules it stands on in the same form, and a
// progress bar for long work.
#pragma once

#include <string>

constexpr int kExitProblem = 1;  // an error, or check found a problem
constexpr int kExitUsage = 2;    // a wrong command line

// "kaftool: FILE: what" (or "kaftool: what" without a file) on standard error.
void reportError(const std::string& file, const std::string& what);
// The file that a module's fatal error is reported against from now on.
void reportSetFile(const std::string& file);
// A module's fatal error (a damaged archive, a missing setup file) is
// reported against the current file and ends kaftool with status 1.
void reportInstallErrorHandler();

// A bar on standard error while long work goes on, when standard error is a
// terminal; nothing otherwise. It is wiped when done, and by progressWipe
// before a line is printed to the same terminal (the next step draws it
// again).
class Progress {
public:
    Progress(const std::string& label, int total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void step();
    void wipe();

private:
    void draw();
    std::string label;
    int total;
    int done = 0;
    int shownWidth = -1;
    bool shown;
};

// Wipes the bar of the work going on, if one shows.
void progressWipe();
