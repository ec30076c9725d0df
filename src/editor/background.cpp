// Background pictures: PCX files "%s%02d.PCX" (base name, 00 to 05) shown
// behind the animation, held in the last tile (src/view), and the Q command
// that switches them and chooses their palette lookup and the screen palette.
#include "editor/background.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "gui/dialog.h"
#include "screen/screen.h"

namespace {

// Each limit is used twice, in the box title and in the clamp of the answer, so the two cannot
// disagree.
constexpr int32_t kMaxPlu = 14;
constexpr int32_t kMaxPalette = 4;

void showCannotLoad()
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof(text), "Background file %s%02d.PCX cannot be load", gBackground, gBackgroundIndex);
    scrSetMessage(text);
}

// The format must hold exactly one %d, which takes maxValue. The limit is only shown in the title,
// not enforced: callers clamp or wrap what comes back.
int numberBox(const char* format, int32_t maxValue, int32_t value)
{
    char title[kMessageBufferSize];
    std::snprintf(title, sizeof(title), format, maxValue);
    return GetNumberBox(title, value, value);
}

void saveSetup()
{
    myCONFIG_WriteSetup();
}

// Shift/Ctrl+Q: the index is set; wrap it, load that picture and show it.
void showIndex(int32_t index)
{
    // The wrapped index is stored before the load, which builds the file name from it.
    gBackgroundIndex = backgroundWrapIndex(index);
    loadBackground();
    gShowBackground = 1;
    saveSetup();
}

}  // namespace

// Jumps to the opposite end instead of taking a remainder: 6 gives 0 and -1 gives 5, but 9 also
// gives 0, not 3.
int32_t backgroundWrapIndex(int32_t index)
{
    if (index >= kBackgroundCount)
        return 0;
    if (index < 0)
        return kBackgroundCount - 1;
    return index;
}

// The result tells whether a base name is set, not whether the picture loaded: a failed load shows
// its message and still returns true.
bool loadBackground()
{
    if (gBackground[0] == '\0')
        return false;
    char fileName[kMessageBufferSize];
    std::snprintf(fileName, sizeof(fileName), "%s%02d.PCX", gBackground, gBackgroundIndex);

    if (viewLoadBackground(fileName))
        scrSetMessage(" ");
    else
        showCannotLoad();
    return true;
}

// Shade and lookup are passed at every draw, so changing either needs no reload of the picture.
void drawBackground()
{
    viewDrawBackground(gShade, gBackgroundPlu);
}

void backgroundAskScreenPalette(Editor&, int)
{
    // Clamped, so 9 typed here becomes 4.
    gBackgroundPal = std::clamp(numberBox("Screen palette (0 ... %d)", kMaxPalette, gBackgroundPal), 0, kMaxPalette);
    scrSetPalette(gBackgroundPal);
    scrSetDac();
    saveSetup();
}

void backgroundAskLookup(Editor&, int)
{
    if (gShowBackground)
        gBackgroundPlu = std::clamp(numberBox("Background PLU (0 ... %d)", kMaxPlu, gBackgroundPlu), 0, kMaxPlu);
    else
        scrSetMessage("You must enable background first!");
    saveSetup();
}

void backgroundAskIndex(Editor&, int)
{
    // A typed number outside the range wraps as a step does: 9 selects picture 0.
    showIndex(numberBox("Background index (0 ... %d)", kBackgroundCount - 1, gBackgroundIndex));
}

void backgroundStep(Editor&, int dir)
{
    showIndex(gBackgroundIndex + dir);
}

void backgroundSwitch(Editor&, int)
{
    // Switching off keeps the index and the lookup; switching on loads the picture of that index
    // again.
    if (gShowBackground) {
        gShowBackground = 0;
        scrSetMessage("Background is off");
    } else {
        gShowBackground = 1;
        loadBackground();
        scrSetMessage("Background is on");
    }
    saveSetup();
}
