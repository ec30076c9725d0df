// Parses arbitrary bytes as a headless script with the keyboard's real key
// names: any text gives commands or an error naming a line, never a crash.
#include <cstdint>
#include <string>

#include "platform/headless_script.h"
#include "services/key.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ScriptParseResult result = scriptParse(text, keyCodeByName);
    if (result.errorLine != 0 && result.error.empty())
        __builtin_trap();
    for (const ScriptCommand& command : result.commands) {
        if (command.line <= 0)
            __builtin_trap();
    }
    return 0;
}
