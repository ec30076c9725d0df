// How the edit loop shows the animation beyond its fixed screen: the onion
// skin, the timeline strip, the layer panel, the dark band behind the status
// lines, layers hidden or shown alone, and the window (fullscreen, aspect,
// scaling) with its title.
//
// The settings an artist keeps between runs (onion skin, timeline, band,
// scaling, fullscreen, aspect) are the [Editor] settings of the setup file
// (config.h) and are written back as soon as a command changes them. The
// layer panel and the hidden and solo layers last for the run only: they
// belong to the view and are never part of the animation.
//
// While the timeline or the layer panel is open the mouse is not captured:
// the absolute pointer is on, so that a click lands where the system's
// pointer is (a frame of the strip, a row of the panel), and dragging with
// the left button moves the layer by the pointer's own movement.
#pragma once

#include <cstdint>
#include <string>

struct Editor;

enum class OnionSkin { Off = 0, Previous = 1, PreviousAndNext = 2 };
OnionSkin viewOnionSkin();

// Which layers the view draws: all but the hidden ones, or the solo layer
// alone while one is chosen.
struct LayerVisibility {
    uint8_t hidden = 0;  // bit i: layer i is hidden
    int solo = -1;       // the layer shown alone, -1 for none

    bool shows(int layer) const { return solo >= 0 ? layer == solo : (hidden & (1u << layer)) == 0; }
    bool isHidden(int layer) const { return (hidden & (1u << layer)) != 0; }
    // Bit i: layer i is shown.
    uint8_t mask() const
    {
        uint8_t shown = 0;
        for (int i = 0; i < 8; i++)
            shown |= shows(i) ? uint8_t(1u << i) : 0;
        return shown;
    }
};

// What lasts for the run: the layer panel and the hidden and solo layers.
struct ViewState {
    bool layerPanel = false;
    LayerVisibility layers;
};

bool viewTimelineShown();
bool viewStatusBandShown();

// ---- the commands (keymap.cpp binds them) -------------------------------------
void viewNextOnionSkin(Editor&, int);  // off, the frame before, before and after
void viewSwitchTimeline(Editor&, int);
void viewSwitchLayerPanel(Editor&, int);
void viewSwitchStatusBand(Editor&, int);
void viewSwitchHidden(Editor&, int);  // the current layer hidden or shown
void viewSwitchSolo(Editor&, int);    // the current layer alone, or all again
void viewSwitchFullscreen(Editor&, int);
void viewSwitchAspect(Editor&, int);   // square pixels or 4:3
void viewSwitchScaling(Editor&, int);  // fit the window or whole numbers only
// The same changes by layer index, for the panel's clicks.
void viewSetHidden(Editor&, int layer, bool hidden);
void viewSetSolo(Editor&, int layer);  // -1: every layer again

// ---- the window ---------------------------------------------------------------------
// Fullscreen, aspect and scaling as the settings say; start-up calls it
// before the screen opens.
void viewApplyWindowSettings();
// Once a pass: the title, and the absolute pointer on while the timeline or
// the layer panel is open.
void viewUpdateWindow(Editor&);
// "FIRE.KAF * - KAF Animation Editor": the file's name as it is saved, the
// mark while there are unsaved changes; "(untitled)" without a name.
std::string viewWindowTitle(const char* name, bool modified);
