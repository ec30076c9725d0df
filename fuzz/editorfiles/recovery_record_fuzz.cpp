// Takes arbitrary bytes as the record beside a recovery file (its JSON), the
// way the editor reads it before offering the file: any text is refused or
// taken with a reason, never an exception or a read outside the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/recovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A block of exactly the input's size, so the sanitizer sees a read past it.
    uint8_t* text = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(text, data, size);
    std::string problem;
    const bool matches = recoveryRecordMatches(text, size, "/data/WALK.KAF", &problem);
    if (matches != problem.empty())
        __builtin_trap();
    std::free(text);
    return 0;
}
