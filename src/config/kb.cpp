/*
 * Looks a key name up and turns a negative result into 0.
 */
#include "config/kb.h"

#include "services/key.h"

uint8_t KB_StringToScanCode(const char* name)
{
    int code = keyCodeByName(name);
    return code < 0 ? 0 : uint8_t(code);
}
