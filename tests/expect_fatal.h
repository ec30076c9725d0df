// EXPECT_FATAL(statement, pattern): the statement ends the test program with
// a fatal error or a failed assertion whose report matches pattern.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

// Fatal errors and assertions report on standard output; death tests read
// standard error, so the statement runs with the two joined.
#define EXPECT_FATAL(statement, pattern)                                                                               \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            dup2(2, 1);                                                                                                \
            statement;                                                                                                 \
        },                                                                                                             \
        ::testing::ExitedWithCode(1), pattern)
