// Reads a setup file made of arbitrary bytes: loading never reads outside the
// bytes, what loads reads back the same after saving (also with the editor's
// keys put in), and reading the settings either succeeds or raises a fatal
// error, which here jumps back instead of ending the run.
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "config/control.h"
#include "config/script.h"
#include "services/error.h"

namespace {

jmp_buf gEscape;

[[noreturn]] void escapeHandler(const Error&)
{
    longjmp(gEscape, 1);
}

// A malformed value ends the setup through the store's own fatal error.
[[noreturn]] void escapeSetupError(const char*)
{
    longjmp(gEscape, 1);
}

// The saved text loads again, every line fits, and saving that gives the same text.
void checkRoundTrip(int32_t handle)
{
    std::string text = SCRIPT_Text(handle);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        if (end - start > kScriptMaxLine)
            abort();
    if (start != text.size())
        abort();
    std::string error;
    int32_t again = SCRIPT_LoadBuffer(text.data(), text.size(), "AGAIN.CNF", &error);
    if (again < 0 || SCRIPT_Text(again) != text)
        abort();
    SCRIPT_Free(again);
}

void putEditorKeys(int32_t handle)
{
    SCRIPT_PutBoolean(handle, "Setup", "ShowBackground", true);
    SCRIPT_PutNumber(handle, "Setup", "CurrentBackgroundIndex", 5);
    SCRIPT_PutNumber(handle, "Setup", "BackgroundPLU", 14);
    SCRIPT_PutNumber(handle, "Setup", "ScreenPalette", 4);
    SCRIPT_PutNumber(handle, "Setup", "GlobalShade", INT32_MIN);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SCRIPT_Reset();
    CONTROL_Reset();
    CONFIG_ResetSettings();
    errReset();
    errSetHandler(escapeHandler);
    SCRIPT_SetFatalHook(escapeSetupError);

    std::string error;
    int32_t handle = SCRIPT_LoadBuffer(data, size, "KAFEDIT.CNF", &error);
    if (handle < 0)
        return 0;
    checkRoundTrip(handle);

    int32_t edited = SCRIPT_LoadBuffer(data, size, "KAFEDIT.CNF", &error);
    putEditorKeys(edited);
    checkRoundTrip(edited);
    SCRIPT_Free(edited);

    if (setjmp(gEscape) == 0)
        CONFIG_ReadStore(handle);
    SCRIPT_Reset();
    return 0;
}
