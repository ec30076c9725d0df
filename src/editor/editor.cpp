// The editor's shared state.
#include "editor/editor.h"

ZFONT* pFont1 = nullptr;
ZFONT* pFont2 = nullptr;

namespace {

// __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day; the title
// shows the day with a leading zero. A reproducible build gives the date in
// the same form as KAF_BUILD_DATE (CMake makes it from SOURCE_DATE_EPOCH).
#ifdef KAF_BUILD_DATE
constexpr const char* kCompileDate = KAF_BUILD_DATE;
#else
constexpr const char* kCompileDate = __DATE__;
#endif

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
