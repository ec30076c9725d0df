// Whole-program runs for the tests: a folder of each test's own, a program
// started in a child process with its standard output and error caught in
// files, and what the run leaves behind (exit status, output, files).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testrun {

namespace fs = std::filesystem;

// The bytes of a file ("" when it cannot be read).
inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// An empty folder AREA/SUITE.TEST in the build folder for the current test:
// CTest runs the tests as separate processes at the same time.
inline fs::path TestFolder(const std::string& area)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';  // parameterised tests have slashes in their names
    fs::path folder = fs::path(KAF_BINARY_DIR) / area / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;  // standard output
    std::string err;  // standard error
};

// Where a run's streams go and what its process sets up before the program.
struct RunSetup {
    fs::path out, err;                                     // files for standard output and error
    fs::path in;                                           // standard input from here; empty: the test's own
    fs::path workDir;                                      // the program's current folder; empty: the test's own
    std::vector<std::pair<std::string, std::string>> env;  // variables set for the program
    void (*inChild)() = nullptr;                           // runs in the new process just before the program
    unsigned timeout = 240;                                // seconds before SIGALRM ends the run
};

// Starts the program argv[0] (a path: no search) with the arguments; one
// still running after setup.timeout seconds is ended by SIGALRM. Status 126: the folder
// could not be entered, 127: the program could not be started.
inline pid_t Spawn(const std::vector<std::string>& argv, const RunSetup& setup)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (!setup.workDir.empty() && chdir(setup.workDir.c_str()) != 0)
            _exit(126);
        FILE* in = setup.in.empty() ? stdin : freopen(setup.in.c_str(), "r", stdin);
        FILE* out = freopen(setup.out.c_str(), "w", stdout);
        FILE* err = freopen(setup.err.c_str(), "w", stderr);
        (void)in;
        (void)out;
        (void)err;
        for (const auto& [name, value] : setup.env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (setup.inChild)
            setup.inChild();
        alarm(setup.timeout);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Waits for the run and reads what it wrote to its streams.
inline RunResult Finish(pid_t pid, const RunSetup& setup)
{
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFile(setup.out);
    run.err = ReadFile(setup.err);
    return run;
}

}  // namespace testrun
