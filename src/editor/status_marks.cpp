// The view's marks on the status line and the band behind the lines.
#include "editor/status_marks.h"

#include "editor/editor.h"
#include "editor/layer_panel.h"
#include "editor/status_text.h"
#include "engine/engine.h"
#include "gfx/gfx.h"
#include "screen/screen.h"

namespace {

// The free stretch of the second status line starts after the longest mute
// text (" MUTE:SAME PRI " ends at x = 377) and ends before "TICKS:" (567).
constexpr int kMarksX = 392, kMarksY = 22, kMarksEnd = 567;
constexpr int kPitch = 7;  // as the status texts
constexpr int kMarkGap = 14;
constexpr int kMarksRight = 560;  // the flags end here, a gap before "TICKS:"
// The status lines take rows 10 to 30, the message line rows 40 to 48.
constexpr int kBandTop = 6, kBandBottom = 52;
constexpr int kBandShade = 40;  // of the 64 rows of a shade table

}  // namespace

std::string statusOnionMark(OnionSkin skin)
{
    switch (skin) {
    case OnionSkin::Previous: return "ONION -1";
    case OnionSkin::PreviousAndNext: return "ONION -1+1";
    case OnionSkin::Off: break;
    }
    return "";
}

std::string statusLayersMark(const LayerVisibility& layers)
{
    if (layers.solo >= 0)
        return "SOLO " + std::to_string(layers.solo + 1);
    std::string mark;
    for (int i = 0; i < 8; i++)
        if (layers.isHidden(i))
            mark += char('1' + i);
    return mark.empty() ? mark : "HIDE " + mark;
}

std::string statusLayerFlagsMark(const TILE_FRAME& layer)
{
    const std::string mark = layerFlagsMark(layer.flags);
    return layer.id > 0 && mark != layerFlagsMark(0) ? mark : "";
}

void statusDrawMarks(OnionSkin skin, const LayerVisibility& layers, const std::string& range, const std::string& flags)
{
    // The flags end the stretch; the other marks fill it from the left up to
    // them, and one that would run into them (or into the ticks) is left out.
    int end = kMarksEnd;
    if (!flags.empty()) {
        end = kMarksRight - myGfxGetTextLen(flags.c_str(), pFont1, kPitch);
        myGfxDrawText(end, kMarksY, gStdColor[14], flags.c_str(), pFont1, kPitch);
        end -= kMarkGap;
    }
    int x = kMarksX;
    auto draw = [&x, end](const std::string& mark, int colour) {
        const int width = myGfxGetTextLen(mark.c_str(), pFont1, kPitch);
        if (mark.empty() || x + width > end)
            return;
        myGfxDrawText(x, kMarksY, colour, mark.c_str(), pFont1, kPitch);
        x += width + kMarkGap;
    };
    draw(range, gStdColor[11]);
    draw(statusOnionMark(skin), gStdColor[10]);
    draw(statusLayersMark(layers), gStdColor[13]);
}

void statusDrawBand()
{
    const int bottom = kBandBottom < ydim ? kBandBottom : ydim;
    for (int y = kBandTop; y < bottom; y++) {
        uint8_t* row = frameplace + ylookup[y];
        for (int x = 0; x < xdim; x++)
            row[x] = palookup[0] ? palookup[0][kBandShade * 256 + row[x]] : 0;
    }
}
