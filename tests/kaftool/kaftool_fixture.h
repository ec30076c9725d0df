// Runs of kaftool (and of the editor, for its snapshots) in a folder of the
// test's own, with files to read back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kaftest {

namespace fs = std::filesystem;

// The demo data folder the test run makes.
inline fs::path DemoFolder()
{
    return fs::path(KAF_DEMO_DIR);
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

struct RunResult {
    int status = -1;
    std::string out, err;
};

class KaftoolTest : public ::testing::Test {
public:
    fs::path folder;

    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        folder = fs::path(KAF_BINARY_DIR) / "kaftool_runs" / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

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
        fs::path out = folder / ".stdout", err = folder / ".stderr", in = folder / ".stdin";
        WriteFile(in, input);
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            FILE* i = freopen(in.c_str(), "r", stdin);
            FILE* o = freopen(out.c_str(), "w", stdout);
            FILE* e = freopen(err.c_str(), "w", stderr);
            (void)i;
            (void)o;
            (void)e;
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            alarm(240);
            execv(args[0], args.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        RunResult run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        fs::remove(out);
        fs::remove(err);
        fs::remove(in);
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
