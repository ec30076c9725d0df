// The view's settings and the commands that switch them, the window's mode
// and its title.
#include "editor/view_settings.h"

#include <cstdio>
#include <filesystem>

#include "config/config.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/kaffile.h"
#include "platform/platform.h"
#include "screen/screen.h"

// Commands here change either the setup-file settings, which are written back at once, or gView,
// which lives only in memory. The window settings reach the platform through
// viewApplyWindowSettings, so a command that switches one of them calls it after the switch.
// viewUpdateWindow works the other way: it derives the pointer mode and the title from the current
// state each time it runs, so commands that open a panel or touch the document need not set
// either.
ViewState gView;

namespace {

constexpr const char* kProgramName = "KAF Animation Editor";

void message(const char* format, int value)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, format, value);
    scrSetMessage(text);
}

// Any nonzero byte counts as on, so a stored 5 goes to 0 and then to 1.
void switchSetting(uint8_t* setting)
{
    *setting = *setting ? 0 : 1;
    CONFIG_WriteEditorSetup();
}

int currentLayer()
{
    return gDocument.position().layer;
}

}  // namespace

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

void viewNextOnionSkin(int)
{
    // Stepping from the decoded value, not the raw setting, keeps the index into kTexts within 0
    // to 2: a stored 7 reads as off and becomes 1, and 2 wraps to 0.
    gOnionSkin = (int(viewOnionSkin()) + 1) % 3;
    static const char* const kTexts[] = {"Onion skin off", "Onion skin: the frame before",
                                         "Onion skin: the frames before and after"};
    scrSetMessage(kTexts[gOnionSkin]);
    CONFIG_WriteEditorSetup();
}

void viewSwitchTimeline(int)
{
    switchSetting(&gShowTimeline);
}

void viewSwitchLayerPanel(int)
{
    gView.layerPanel = !gView.layerPanel;
}

void viewSwitchStatusBand(int)
{
    switchSetting(&gStatusBand);
}

void viewSetHidden(int layer, bool hidden)
{
    // The mask has eight bits, so layer must be 0 to 7. Layer 2 gives bit value 4 and is reported
    // as layer 3, since the messages count from 1.
    const uint8_t bit = uint8_t(1u << layer);
    gView.layers.hidden = hidden ? gView.layers.hidden | bit : gView.layers.hidden & ~bit;
    message(hidden ? "Layer %d is hidden in the view" : "Layer %d is shown in the view", layer + 1);
}

void viewSetSolo(int layer)
{
    gView.layers.solo = layer;
    if (layer >= 0)
        message("Layer %d is shown alone", layer + 1);
    else
        scrSetMessage("Every layer is shown");
}

void viewSwitchHidden(int)
{
    viewSetHidden(currentLayer(), !gView.layers.isHidden(currentLayer()));
}

void viewSwitchSolo(int)
{
    // Asking again for the layer already alone ends solo; if another layer is alone, solo moves
    // straight to the current one.
    viewSetSolo(gView.layers.solo == currentLayer() ? -1 : currentLayer());
}

void viewSwitchFullscreen(int)
{
    switchSetting(&gFullscreen);
    viewApplyWindowSettings();
}

void viewSwitchAspect(int)
{
    switchSetting(&gTrueAspect);
    viewApplyWindowSettings();
    scrSetMessage(gTrueAspect ? "The screen is shown as 4:3, as the game's players saw it" : "Square pixels");
}

void viewSwitchScaling(int)
{
    switchSetting(&gWholeScaling);
    viewApplyWindowSettings();
    scrSetMessage(gWholeScaling ? "Whole-number scaling only" : "The picture fits the window");
}

// ---- the window ---------------------------------------------------------------------

void viewApplyWindowSettings()
{
    platDisplaySetScaling(gWholeScaling ? PlatScaling::Whole : PlatScaling::Fit);
    platDisplaySetAspect(gTrueAspect ? PlatAspect::FourByThree : PlatAspect::Square);
    platDisplaySetFullscreen(gFullscreen != 0);
}

void viewUpdateWindow()
{
    platMouseSetAbsolute(viewTimelineShown() || gView.layerPanel);
    const std::string title = viewWindowTitle(gDocument.name(), gDocument.isModified());
    // This runs once a pass, so the platform is only called when the text differs.
    if (platDisplayTitle() != title)
        platDisplaySetTitle(title);
}

std::string viewWindowTitle(const char* name, bool modified)
{
    char diskName[kKafNameSize];
    std::string shown = "(untitled)";
    // If kafDiskName fails, the name is shown as it was given.
    if (name[0] != '\0')
        shown = kafDiskName(name, ".KAF", diskName) ? std::filesystem::path(diskName).filename().string() : name;
    return shown + (modified ? " * - " : " - ") + kProgramName;
}

void viewReset()
{
    gView = ViewState{};
}
