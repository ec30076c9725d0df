// A fresh folder as the current directory, with the setup module, the store
// and the control table back at program start.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "config/config.h"
#include "config/control.h"
#include "config/script.h"
#include "services/error.h"

// Matches the whole of a death test's standard error.
inline testing::Matcher<const std::string&> exactly(const std::string& text)
{
    return testing::Matcher<const std::string&>(text);
}

// The setup's fatal errors print the message and a line feed on standard
// output and end with status 1; death tests read standard error, so the
// statement runs with the two joined.
#define EXPECT_SETUP_FATAL(statement, message)                                                                         \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            dup2(2, 1);                                                                                                \
            statement;                                                                                                 \
        },                                                                                                             \
        testing::ExitedWithCode(1), exactly(std::string(message) + "\n"))

class ConfigFolder : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kaf-config-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // The user's settings file of each test is its own, beside the folder.
        configHome_ = folder_.string() + "-home";
        setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
        oldFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        SCRIPT_Reset();
        CONTROL_Reset();
        CONFIG_ResetSettings();
        errReset();
    }

    void TearDown() override
    {
        std::filesystem::current_path(oldFolder_);
        std::filesystem::remove_all(folder_);
        std::filesystem::remove_all(configHome_);
        SCRIPT_Reset();
        CONFIG_ResetSettings();
        errReset();
    }

    static void writeFile(const std::string& name, const std::string& text)
    {
        std::ofstream(name, std::ios::binary) << text;
    }

    static std::string readFile(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The names in the folder, sorted.
    std::string listing() const
    {
        std::string names;
        std::vector<std::string> sorted;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            sorted.push_back(entry.path().filename().string());
        std::sort(sorted.begin(), sorted.end());
        for (const std::string& name : sorted)
            names += name + " ";
        return names;
    }

    std::filesystem::path folder_;
    std::filesystem::path oldFolder_;
    std::filesystem::path configHome_;  // XDG_CONFIG_HOME of the test
};

// Loads text as a store; fails the test on a load error.
inline int32_t loadText(const std::string& text)
{
    std::string error;
    int32_t handle = SCRIPT_LoadBuffer(text.data(), text.size(), "TEST.CNF", &error);
    EXPECT_GE(handle, 0) << error;
    return handle;
}
