// What the editor's parts share beside their context (editor_context.h):
// the screen fonts, the build date, and the size of the message buffers.
#pragma once

#include <cstdint>

struct ZFONT;

extern ZFONT* pFont1;            // status-line font, locked for the whole run
extern ZFONT* pFont2;            // time font, locked for the whole run
extern const char gBuildDate[];  // "Jun 07 2019"

// Text buffer for formatted messages (scrSetMessage keeps its own copy).
constexpr int kMessageBufferSize = 256;
