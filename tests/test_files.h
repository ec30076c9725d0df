// Paths for files a test writes. Each test gets a folder of its own in the
// build folder, named by the test, so tests that CTest runs side by side, or
// the tests of two builds run at once, never share a file, and a death test's
// child process finds the same path as its parent.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

inline std::string testFile(const std::string& name)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string testName = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    for (char& c : testName)
        if (c == '/')
            c = '_';  // parameterised tests have slashes in their names
    std::string folder = std::string(KAF_BINARY_DIR) + "/test_files";
    mkdir(folder.c_str(), 0700);
    folder += "/" + testName;
    mkdir(folder.c_str(), 0700);
    return folder + "/" + name;
}
