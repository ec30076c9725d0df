// Paths for files a test writes. Each test gets a folder of its own, named by
// the user and the test, so tests that CTest runs side by side never share a
// file, a folder left by another user is never in the way, and a death test's
// child process finds the same path as its parent.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

inline std::string testFile(const std::string& name)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string testName = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    for (char& c : testName)
        if (c == '/')
            c = '_';  // parameterised tests have slashes in their names
    std::string folder = ::testing::TempDir() + "kaf-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    folder += "/" + testName;
    mkdir(folder.c_str(), 0700);
    return folder + "/" + name;
}
