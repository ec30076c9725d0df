// State the editor's parts share: the animation being edited, its name, the
// unsaved-changes flag, the screen fonts, and the edit loop's position.
#pragma once

#include <cstdint>

struct KAF;
struct ZFONT;

extern KAF* gKAF;                // the animation record, allocated once at start-up
extern char gKAFName[128];       // the animation's file name as typed; empty at start
extern uint8_t isModified;       // unsaved changes
extern uint8_t f10Pressed;       // a frame sound was started with F10; the next Esc stops it
extern ZFONT* pFont1;            // status-line font, locked for the whole run
extern ZFONT* pFont2;            // time font, locked for the whole run
extern int32_t gOldDisplayMode;  // the video mode found at start, restored at the end
extern const char gBuildDate[];  // "Jun 07 2019"

// The edit loop's place in the record (0..nFrames and 0..7).
struct EditPosition {
    int frame = 0;
    int layer = 0;
};
extern EditPosition gEdit;

// Bytes of the record: a 36-byte header and room for 1024 frames of 204.
constexpr int32_t kKafRecordSize = 36 + 1024 * 204;

// Text buffer for formatted messages (scrSetMessage keeps its own copy).
constexpr int kMessageBufferSize = 256;

// Makes gKAF the empty animation: every byte zero, then the empty header with
// the setup's default origin.
void editorNewAnimation();
