// Catching a fatal error inside the test's own process: while a statement
// runs, the error handler jumps back to the test instead of ending the run,
// so the test can look at what the failing code left behind. The code between
// the raise site and the trap must hold nothing that needs destroying.
#pragma once

#include <csetjmp>
#include <string>

#include "services/error.h"

namespace fataltrap {

// What the handler was given, copied out of the raise site's buffers.
struct Caught {
    std::string module;
    int32_t line = 0;
    std::string message;
    uint8_t flag = 0;
    ErrorKind kind = ErrorKind::Raised;
};

inline std::jmp_buf gJump;
inline Caught gCaught;

[[noreturn]] inline void jumpBack(const Error& error)
{
    gCaught = Caught{error.module, error.line, error.message, error.flag, error.kind};
    std::longjmp(gJump, 1);
}

}  // namespace fataltrap

// The message of the fatal error that statement raised, or "" when it raised
// none (the whole record in fataltrap::gCaught). The handler state is fresh
// before and after.
#define FATAL_MESSAGE(statement)                                                                                       \
    [&]() -> std::string {                                                                                             \
        errReset();                                                                                                    \
        errSetHandler(fataltrap::jumpBack);                                                                            \
        fataltrap::gCaught = fataltrap::Caught{};                                                                      \
        if (setjmp(fataltrap::gJump) == 0) {                                                                           \
            statement;                                                                                                 \
        }                                                                                                              \
        errReset();                                                                                                    \
        return fataltrap::gCaught.message;                                                                             \
    }()
