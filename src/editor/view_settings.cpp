// The view's settings and the commands that switch them, the window's mode
// and its title.
#include "editor/view_settings.h"

#include <cstdio>
#include <filesystem>

#include "config/config.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/kaffile.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace {

constexpr const char* kProgramName = "KAF Animation Editor";

// The format must hold exactly one %d; text too long for the message buffer is cut.
void message(const char* format, int value)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, format, value);
    scrSetMessage(text);
}

// Any nonzero value counts as on and becomes 0. The editor setup is written at once, so each
// switch is kept without a separate save.
void switchSetting(uint8_t* setting)
{
    *setting = *setting ? 0 : 1;
    CONFIG_WriteEditorSetup();
}

int currentLayer(Editor& ed)
{
    return ed.document.position().layer;
}

}  // namespace

// A stored value other than 1 or 2 reads as Off.
OnionSkin viewOnionSkin()
{
    return gOnionSkin == 1 ? OnionSkin::Previous : gOnionSkin == 2 ? OnionSkin::PreviousAndNext : OnionSkin::Off;
}

bool viewTimelineShown()
{
    return gShowTimeline != 0;
}

bool viewStatusBandShown()
{
    return gStatusBand != 0;
}

// ---- the commands ------------------------------------------------------------------

void viewNextOnionSkin(Editor&, int)
{
    // Stepping from viewOnionSkin() rather than the raw setting brings an odd stored value back
    // into 0 to 2, which also keeps the index into kTexts in bounds: 7 reads as Off and becomes 1,
    // while 2 wraps to 0.
    gOnionSkin = (int(viewOnionSkin()) + 1) % 3;
    static const char* const kTexts[] = {"Onion skin off", "Onion skin: the frame before",
                                         "Onion skin: the frames before and after"};
    scrSetMessage(kTexts[gOnionSkin]);
    CONFIG_WriteEditorSetup();
}

void viewSwitchTimeline(Editor&, int)
{
    switchSetting(&gShowTimeline);
}

void viewSwitchLayerPanel(Editor& ed, int)
{
    // Held in the editor's view state and not written to the setup, unlike the timeline's switch.
    ed.view.layerPanel = !ed.view.layerPanel;
}

void viewSwitchStatusBand(Editor&, int)
{
    switchSetting(&gStatusBand);
}

void viewSetHidden(Editor& ed, int layer, bool hidden)
{
    // One bit per layer, counted from 0, so layer must be 0 to 7: layer 2 has bit 4 and is
    // reported as "Layer 3".
    const uint8_t bit = uint8_t(1u << layer);
    ed.view.layers.hidden = hidden ? ed.view.layers.hidden | bit : ed.view.layers.hidden & ~bit;
    message(hidden ? "Layer %d is hidden in the view" : "Layer %d is shown in the view", layer + 1);
}

// A negative layer ends the solo.
void viewSetSolo(Editor& ed, int layer)
{
    ed.view.layers.solo = layer;
    if (layer >= 0)
        message("Layer %d is shown alone", layer + 1);
    else
        scrSetMessage("Every layer is shown");
}

void viewSwitchHidden(Editor& ed, int)
{
    viewSetHidden(ed, currentLayer(ed), !ed.view.layers.isHidden(currentLayer(ed)));
}

void viewSwitchSolo(Editor& ed, int)
{
    // On the layer already alone this ends the solo; on another layer the solo moves there.
    viewSetSolo(ed, ed.view.layers.solo == currentLayer(ed) ? -1 : currentLayer(ed));
}

void viewSwitchFullscreen(Editor&, int)
{
    // The setting has to be flipped first, since viewApplyWindowSettings reads the globals.
    switchSetting(&gFullscreen);
    viewApplyWindowSettings();
}

void viewSwitchAspect(Editor&, int)
{
    switchSetting(&gTrueAspect);
    viewApplyWindowSettings();
    scrSetMessage(gTrueAspect ? "The screen is shown as 4:3, as the game's players saw it" : "Square pixels");
}

void viewSwitchScaling(Editor&, int)
{
    switchSetting(&gWholeScaling);
    viewApplyWindowSettings();
    scrSetMessage(gWholeScaling ? "Whole-number scaling only" : "The picture fits the window");
}

// ---- the window ---------------------------------------------------------------------

void viewApplyWindowSettings()
{
    // Hands over all three settings whichever one changed, so the commands that switch them can
    // share this call.
    platDisplaySetScaling(gWholeScaling ? PlatScaling::Whole : PlatScaling::Fit);
    platDisplaySetAspect(gTrueAspect ? PlatAspect::FourByThree : PlatAspect::Square);
    platDisplaySetFullscreen(gFullscreen != 0);
}

void viewUpdateWindow(Editor& ed)
{
    // The strip and the panel take clicks by screen position, which viewTakeClick does only while
    // the pointer is absolute; with both closed the mouse goes back to relative steps.
    platMouseSetAbsolute(viewTimelineShown() || ed.view.layerPanel);
    const std::string title = viewWindowTitle(ed.document.name(), ed.document.isModified());
    // The title is set only when it differs, so repeated calls don't keep resetting it.
    if (platDisplayTitle() != title)
        platDisplaySetTitle(title);
}

std::string viewWindowTitle(const char* name, bool modified)
{
    char diskName[kKafNameSize];
    std::string shown = "(untitled)";
    // Only the file's own name is shown, without its folder; when no disk name can be made, the
    // name appears as given. An unnamed, modified document gives "(untitled) * - KAF Animation
    // Editor".
    if (name[0] != '\0')
        shown = kafDiskName(name, ".KAF", diskName) ? std::filesystem::path(diskName).filename().string() : name;
    return shown + (modified ? " * - " : " - ") + kProgramName;
}
