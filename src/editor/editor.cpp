// The editor's shared state.
#include "editor/editor.h"

#include <cstring>

#include "anim/kaf.h"
#include "config/config.h"

KAF* gKAF = nullptr;
char gKAFName[128] = "";
uint8_t isModified = 0;
uint8_t f10Pressed = 0;
ZFONT* pFont1 = nullptr;
ZFONT* pFont2 = nullptr;
int32_t gOldDisplayMode = 0;
EditPosition gEdit;

static_assert(sizeof(KAF) == kKafRecordSize);

namespace {

// __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day; the title
// shows the day with a leading zero.
constexpr const char* kCompileDate = __DATE__;

}  // namespace

extern const char gBuildDate[12] = {
    kCompileDate[0],
    kCompileDate[1],
    kCompileDate[2],
    kCompileDate[3],
    kCompileDate[4] == ' ' ? '0' : kCompileDate[4],
    kCompileDate[5],
    kCompileDate[6],
    kCompileDate[7],
    kCompileDate[8],
    kCompileDate[9],
    kCompileDate[10],
    '\0',
};

void editorNewAnimation()
{
    // The reserved bytes of a new animation are zero.
    std::memset(static_cast<void*>(gKAF), 0, sizeof(KAF));
    gKAF->ResetHeader(gDefaultOriginX, gDefaultOriginY);
    gKAF->ClearFrames();
}
