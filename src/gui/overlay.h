// A loop of its own drawn over the picture on the screen, as the dialogs are
// (the key help and the sound chooser run in it): the picture under it is
// kept, and each pass takes one key press, then draws the overlay over the
// picture and shows the page. The GUI archive's font FONT1 is locked while it
// runs and handed to the drawing (null, for the 8 x 8 character set, when it
// is damaged).
#pragma once

#include <cstdint>

struct ZFONT;

class Overlay {
public:
    // One key press of the pass (0 when none) with the modifiers held
    // (kMod bits); false ends the loop before anything more is drawn.
    virtual bool key(uint8_t code, uint8_t held) = 0;
    virtual void paint(const ZFONT* font) = 0;

protected:
    ~Overlay() = default;
};

// Runs the overlay until its key handler ends it; then the screen shows the
// picture as it was.
void runOverlay(Overlay& overlay);
