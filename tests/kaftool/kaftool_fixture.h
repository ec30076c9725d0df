// Runs of kaftool (and of the editor, for its snapshots) in a folder of the
// test's own, with files to read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace kaftest {

namespace fs = std::filesystem;
using testrun::ReadFile;
using testrun::RunResult;
using testrun::WriteFile;

// The demo data folder the test run makes.
inline fs::path DemoFolder()
{
    return fs::path(KAF_DEMO_DIR);
}

inline std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class KaftoolTest : public ::testing::Test {
public:
    fs::path folder;
    unsigned timeout = 240;  // seconds a run may take before SIGALRM ends it

    void SetUp() override { folder = testrun::TestFolder("kaftool_runs"); }

    // A copy of the demo data folder inside the test's folder.
    fs::path CopyDemo(const std::string& name = "demo")
    {
        fs::path copy = folder / name;
        fs::copy(DemoFolder(), copy, fs::copy_options::recursive);
        return copy;
    }

    // Runs a program in the test's folder, with stdin from a file ("" for none).
    RunResult Exec(const std::vector<std::string>& argv, const std::string& input = "")
    {
        testrun::RunSetup setup;
        setup.out = folder / ".stdout";
        setup.err = folder / ".stderr";
        setup.in = folder / ".stdin";
        setup.workDir = folder;
        setup.timeout = timeout;
        WriteFile(setup.in, input);
        RunResult run = testrun::Finish(testrun::Spawn(argv, setup), setup);
        fs::remove(setup.out);
        fs::remove(setup.err);
        fs::remove(setup.in);
        return run;
    }

    RunResult Kaftool(std::vector<std::string> args, const std::string& input = "")
    {
        args.insert(args.begin(), KAFTOOL_PATH);
        return Exec(args, input);
    }

    // The files in a folder, by name.
    static std::vector<std::string> Names(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace kaftest
