// Which key runs which command of the edit loop. Ctrl is tested before Alt,
// so Ctrl and Alt together act as Ctrl where both have a meaning.
#include "editor/keymap.h"

#include <string>
#include <vector>

#include "editor/clipboard.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/external_edit.h"
#include "editor/frame_range.h"
#include "editor/picture_import.h"
#include "editor/properties.h"
#include "editor/sound_chooser.h"
#include "editor/tween_commands.h"
#include "editor/undo.h"
#include "editor/view_settings.h"
#include "editor/wheel.h"
#include "gui/key_help.h"

namespace {

// Turns a key and the modifiers held with it into one edit command, and builds the key help from
// the same table, so a key added there shows up in both. editCommand leaves the pass's key state
// in ed.loop for the handler, runs the matching entry and tells the loop whether to go on.
// Handlers get the editor and one number, so several entries can share a handler and differ in
// direction, step or limit. The entries of one key exclude each other by their modifiers, so their
// order does not decide which one runs. Mouse actions have no entries here, and the help adds them
// separately.
constexpr uint8_t kShift = kModShift, kCtrl = kModCtrl, kAlt = kModAlt;

// Both masks are zero: nothing has to be held and nothing is refused. An entry with kAny takes its
// key under every modifier state, so a second entry for the same key would overlap it.
constexpr KeyMods kAny{};
// Every bit of mods has to be held and no bit of refuse may be; a modifier named in neither is
// ignored. need(kShift, kCtrl) gives {kShift, kCtrl}: Shift without Ctrl, with or without Alt.
// need(kShift | kCtrl) asks for both keys together, not for either of them.
constexpr KeyMods need(uint8_t mods, uint8_t refuse = 0)
{
    return KeyMods{mods, refuse};
}
// The counterpart of need: it asks for nothing and only refuses. without(kCtrl | kAlt) gives {0,
// kCtrl | kAlt}, which still matches with Shift held, so plain Ins and Shift+Ins are the same
// command.
constexpr KeyMods without(uint8_t mods)
{
    // The mask goes into the second field; in the first it would demand the very keys that are to
    // be refused.
    return KeyMods{0, mods};
}

// Declared ahead because the two need each other: the table holds this function's address under
// F1, and its body reads the table.
void editShowKeyHelp(Editor&, int);

// An entry holds the key, its modifiers, the help text, the handler and the handler's number;
// commands that edit the animation mostly add a short text naming the change. Before adding an
// entry, check the others of that key, which may stand in another section: C has entries under
// placement and under copy and paste, kept apart by Alt, Ctrl and Shift. Splits such as
// without(kShift), need(kShift, kCtrl) and need(kShift | kCtrl) cover all states with no overlap.
// O has a null handler: it is listed for the help, and its effect comes from being held during
// other commands.
constexpr EditorCommand kEditKeys[] = {
    // navigation
    {kKey1, kAny, "The frame before", editPreviousFrame},
    {kKey2, kAny, "The frame after (up to the place of a new frame)", editNextFrame},
    {kKeyHome, kAny, "The first frame", editFirstFrame},
    {kKeyEnd, kAny, "The place of a new frame after the last", editNextFramePlace},
    {kKeyPgUp, without(kShift), "The layer above", editSelectLayer, +1},
    {kKeyPgUp, need(kShift, kCtrl), "Swap the layer with the one above", editSwapLayer, +1, "layers swapped"},
    {kKeyPgUp, need(kShift | kCtrl), "Swap the layer with the one above in every frame", editSwapLayerEverywhere, +1,
     "layers swapped in every frame"},
    {kKeyPgDn, without(kShift), "The layer below", editSelectLayer, -1},
    {kKeyPgDn, need(kShift, kCtrl), "Swap the layer with the one below", editSwapLayer, -1, "layers swapped"},
    {kKeyPgDn, need(kShift | kCtrl), "Swap the layer with the one below in every frame", editSwapLayerEverywhere, -1,
     "layers swapped in every frame"},

    // frames and layers
    {kKeyIns, need(kCtrl), "Insert an empty layer here in every frame", editInsertLayerEverywhere, 0,
     "layer inserted in every frame"},
    {kKeyIns, need(kAlt, kCtrl), "Insert an empty frame here", editInsertFrame, 0, "frame inserted"},
    {kKeyIns, without(kCtrl | kAlt), "Copy the frame before's layer into this empty one", editCopyPreviousLayer, 0,
     "layer copied"},
    {kKeyDel, need(kCtrl), "Delete the layer in every frame", editDeleteLayerEverywhere, 0,
     "layer deleted in every frame"},
    {kKeyDel, need(kAlt, kCtrl), "Delete the frame (with a range: the range's frames)", editDeleteFrame, 0,
     "frame deleted"},
    {kKeyDel, without(kCtrl | kAlt), "Clear the layer", editClearLayer, 0, "layer cleared"},
    {kKeyV, kAny, "Choose the layer's tile", editChooseTile, 0, "tile chosen"},
    {kKeyI, kAny, "Import a picture (PNG, GIF) as a new tile onto the layer", editImportPicture, 0, "tile imported"},
    {kKeyE, kAny, "Edit the layer's tile in the image editor; its saves come back", editExternalEdit},

    // placement
    {kKeyUp, need(kAlt), "Enter the layer's y position (an empty layer: as Up)", editAskLayerY, -1, "layer moved"},
    {kKeyUp, without(kAlt), "Layer up one unit (the origin with O, or for an empty layer)", editMoveVertically, -1,
     "layer moved"},
    {kKeyDown, need(kAlt), "Enter the layer's y position (an empty layer: as Down)", editAskLayerY, +1, "layer moved"},
    {kKeyDown, without(kAlt), "Layer down one unit (the origin with O, or for an empty layer)", editMoveVertically, +1,
     "layer moved"},
    {kKeyLeft, need(kAlt), "Enter the layer's x position, also of an empty layer", editAskLayerX, 0, "layer moved"},
    {kKeyLeft, without(kAlt), "Layer left one unit, also an empty one (the origin with O)", editMoveHorizontally, -1,
     "layer moved"},
    {kKeyRight, need(kAlt), "Enter the layer's x position, also of an empty layer", editAskLayerX, 0, "layer moved"},
    {kKeyRight, without(kAlt), "Layer right one unit, also an empty one (the origin with O)", editMoveHorizontally, +1,
     "layer moved"},
    {kKeyComma, without(kShift), "Turn the layer back to the previous multiple of 128", editTurnBack, 128,
     "layer turned"},
    {kKeyComma, need(kShift, kCtrl), "Turn the layer back to the previous multiple of 4", editTurnBack, 4,
     "layer turned"},
    {kKeyComma, need(kShift | kCtrl), "Turn the layer back by one", editTurnBack, 1, "layer turned"},
    {kKeyPeriod, without(kShift), "Turn the layer on to the next multiple of 128", editTurnOn, 128, "layer turned"},
    {kKeyPeriod, need(kShift, kCtrl), "Turn the layer on to the next multiple of 4", editTurnOn, 4, "layer turned"},
    {kKeyPeriod, need(kShift | kCtrl), "Turn the layer on by one", editTurnOn, 1, "layer turned"},
    {kKeyPadSlash, without(kShift), "Zoom the layer in by 4096", editZoomIn, 4096, "layer zoomed"},
    {kKeyPadSlash, need(kShift, kCtrl), "Zoom the layer in by 256", editZoomIn, 256, "layer zoomed"},
    {kKeyPadSlash, need(kShift | kCtrl), "Zoom the layer in by 80", editZoomIn, 80, "layer zoomed"},
    {kKeyPadStar, without(kShift), "Zoom the layer out by 4096", editZoomOut, 4096, "layer zoomed"},
    {kKeyPadStar, need(kShift, kCtrl), "Zoom the layer out by 256", editZoomOut, 256, "layer zoomed"},
    {kKeyPadStar, need(kShift | kCtrl), "Zoom the layer out by 80", editZoomOut, 80, "layer zoomed"},
    {kKeyX, kAny, "Flip the layer left to right", editFlipX, 0, "layer flipped"},
    {kKeyY, kAny, "Flip the layer upside down", editFlipY, 0, "layer flipped"},
    {kKeyT, kAny, "The layer's next translucency: none, light, strong", editNextTranslucency, 0,
     "translucency changed"},
    {kKeyC, need(kAlt), "Place the layer by its corner or by its centre", editSwitchPlacement, 0, "placement changed"},
    {kKeyO, kAny, "Held: the arrows and dragging move the origin (with Ctrl, under the picture)", nullptr},

    // frame and layer properties
    {kKeyPadMinus, need(kShift | kCtrl), "Global shade darkest", editGlobalShadeLimit, 127},
    {kKeyPadMinus, need(kShift, kCtrl), "Global shade one darker", editGlobalShadeStep, +1},
    {kKeyPadMinus, need(kAlt, kShift), "Enter the layer's shade", editAskLayerShade, 0, "shade changed"},
    {kKeyPadMinus, need(kCtrl, kShift | kAlt), "Layer shade darkest", editLayerShadeLimit, 127, "shade changed"},
    {kKeyPadMinus, without(kShift | kCtrl | kAlt), "Layer one shade darker", editLayerShadeStep, +1, "shade changed"},
    {kKeyPadPlus, need(kShift | kCtrl), "Global shade lightest", editGlobalShadeLimit, -128},
    {kKeyPadPlus, need(kShift, kCtrl), "Global shade one lighter", editGlobalShadeStep, -1},
    {kKeyPadPlus, need(kAlt, kShift), "Enter the layer's shade", editAskLayerShade, 0, "shade changed"},
    {kKeyPadPlus, need(kCtrl, kShift | kAlt), "Layer shade lightest", editLayerShadeLimit, -128, "shade changed"},
    {kKeyPadPlus, without(kShift | kCtrl | kAlt), "Layer one shade lighter", editLayerShadeStep, -1, "shade changed"},
    {kKeyPad0, need(kShift), "Global shade 0", editGlobalShadeReset},
    {kKeyPad0, without(kShift), "Layer shade 0", editLayerShadeReset, 0, "shade changed"},
    {kKeyP, need(kAlt), "Enter the layer's palette lookup", editAskPalookup, 0, "palette lookup changed"},
    {kKeyP, without(kAlt), "The layer's next palette lookup", editNextPalookup, 0, "palette lookup changed"},
    {kKeyF, kAny, "Enter the frame's trigger (one on a new frame's place creates it)", editAskTrigger, 0,
     "trigger changed"},
    {kKeyS, without(kCtrl), "Enter the frame's sound", editAskSound, 0, "sound changed"},
    {kKeyS, need(kCtrl), "Enter the frame sound's random range", editAskSoundRange, 0, "sound range changed"},
    {kKeyR, kAny, "Enter the frame sound's priority", editAskPriority, 0, "sound priority changed"},
    {kKeyM, kAny, "The frame sound's next mute mode", editNextMute, 0, "mute mode changed"},
    {kKeyF10, without(kCtrl), "Play the frame's sound", editPlayFrameSound, 1},
    {kKeyF10, need(kCtrl), "Play the frame's sound without its random range", editPlayFrameSound, 0},
    {kKeyF9, kAny, "Choose the frame's sound from the list of effects", editChooseSound, 0, "sound changed"},

    // background and screen palette
    {kKeyQ, need(kAlt | kCtrl), "Enter the screen palette", backgroundAskScreenPalette},
    {kKeyQ, need(kAlt, kCtrl), "Enter the background's palette lookup", backgroundAskLookup},
    {kKeyQ, need(kShift | kCtrl, kAlt), "Enter the background picture's number", backgroundAskIndex},
    {kKeyQ, need(kShift, kCtrl | kAlt), "The next background picture", backgroundStep, +1},
    {kKeyQ, need(kCtrl, kShift | kAlt), "The background picture before", backgroundStep, -1},
    {kKeyQ, without(kShift | kCtrl | kAlt), "Background on or off", backgroundSwitch},

    // timing, files, playback, quitting
    {kKeyMinus, kAny, "One tick a frame less (faster)", editChangeRate, -1, "ticks per frame changed"},
    {kKeyEquals, kAny, "One tick a frame more (slower)", editChangeRate, +1, "ticks per frame changed"},
    {kKeyF2, need(kCtrl), "Save under a new name", editSaveAs},
    {kKeyF2, without(kCtrl), "Save", editSave},
    {kKeyF3, kAny, "Load an animation", editLoad},
    {kKeySpace, kAny, "Play the animation once", editPlay, 0},
    {kKeyEnter, kAny, "Play the animation in a loop", editPlay, 1},
    {kKeyEsc, kAny, "Stop the frame's sound, or quit", editEscape},

    // ranges and tweening
    {kKeyK, kAny, "Mark a range from this frame to wherever you go (K again clears it)", editMarkRange},
    {kKeyW, without(kShift | kCtrl), "Tween the range: rebuild the frames between its ends", editTween, 0, "tween"},
    {kKeyW, need(kShift, kCtrl), "Tween the range, easing in and out", editTween, 1, "tween"},
    {kKeyW, need(kCtrl), "Choose the tween's easing and extra turns", editAskTweenOptions},

    // undo and redo
    {kKeyZ, need(kCtrl, kShift), "Undo the last change", editUndo},
    {kKeyZ, need(kCtrl | kShift), "Redo the change undone last", editRedo},

    // copy and paste
    {kKeyC, need(kCtrl, kShift | kAlt), "Copy the frame (with a range: the range's frames)", editCopyFrame},
    {kKeyB, need(kCtrl, kShift), "Paste the copied frames from this one on (past the end, creates them)",
     editPasteFrame, 0, "frame pasted"},
    {kKeyC, need(kShift | kCtrl, kAlt), "Copy the layer", editCopyLayer},
    {kKeyB, need(kShift | kCtrl), "Paste the layer over this one (on a new frame's place, creates the frame)",
     editPasteLayer, 0, "layer pasted"},

    // the view and the window
    {kKeyF1, kAny, "Show these keys", editShowKeyHelp},
    {kKeyN, kAny, "Onion skin: off, the frame before, the frames before and after", viewNextOnionSkin},
    {kKeyTab, kAny, "Timeline of the frames at the bottom of the view, on or off", viewSwitchTimeline},
    {kKeyL, kAny, "Layer panel on or off", viewSwitchLayerPanel},
    {kKeyH, without(kShift), "Hide the layer in the view, or show it again", viewSwitchHidden},
    {kKeyH, need(kShift), "Show the layer alone in the view, or every layer again", viewSwitchSolo},
    {kKeyB, without(kCtrl), "Dark band behind the status lines, on or off", viewSwitchStatusBand},
    {kKeyF11, without(kShift), "Fullscreen on or off", viewSwitchFullscreen},
    {kKeyF11, need(kShift), "Whole-number scaling only, or fit the window", viewSwitchScaling},
    {kKeyF12, kAny, "Square pixels, or the 4:3 screen the game was seen on", viewSwitchAspect},
};

// Starts with the lines made from kEditKeys, then appends the mouse by hand and the wheel from its
// table. The list is built anew at each call. Neither parameter is used; they are there because a
// handler in the table must have this signature.
void editShowKeyHelp(Editor&, int)
{
    // The texts of the table entries are what the user reads here, so a command whose behaviour
    // changes needs its text changed in the table, not in this function.
    std::vector<KeyHelpLine> lines = keyHelpLines(keyEntries(kEditKeys));
    // From here on the lines describe things that kEditKeys does not hold. Nothing ties the button
    // lines to the code that handles the clicks, so a change there has to be repeated here by
    // hand.
    lines.push_back({"", "The mouse"});
    lines.push_back({"Left button", "Drag: move the layer (the origin with O held)"});
    // The same button means different things by where it is pressed, hence several lines with the
    // same left column, each one naming the panel that has to be open.
    lines.push_back({"Left button", "With the timeline open: click a frame to go to it"});
    lines.push_back({"Left button", "With the timeline open: drag over frames, or Shift+click one, to mark a range"});
    // Describes what layerPanelClick does: the H and S boxes at the right end of a row switch
    // hiding and solo, and the rest of the row chooses the layer.
    lines.push_back(
        {"Left button", "With the layer panel open: click a row to choose the layer, H or S to hide or solo it"});
    // The wheel has a table of its own, so a command added to it gets its help line without a
    // change here.
    for (const WheelCommand& wheel : editWheelTable()) {
        // Key 0 stands for no key, which leaves just the modifiers to be named. Only the needed
        // ones are passed on; modifiers that a wheel entry refuses do not show in the help.
        std::string keys = keyChordName({0, wheel.mods.need});
        // An entry that needs no modifier has an empty chord name and is shown as plain "Wheel",
        // without a leading plus sign. Otherwise the name goes in front: "Ctrl" would become
        // "Ctrl+Wheel".
        lines.push_back({keys.empty() ? "Wheel" : keys + "+Wheel", wheel.text});
    }
    keyHelpShow("Keys of the editor", lines);
}

}  // namespace

// The array itself is private to this file, and this is how other code gets to read it. It has
// static storage, so it lasts as long as the program does.
EditorKeyTable editKeyTable()
{
    return kEditKeys;
}

// Runs at most one command for each call. A key without a matching entry changes nothing but the
// two fields of ed.loop set here, and the result is then true, so the loop goes on.
bool editCommand(Editor& ed, uint8_t key, const EditKeys& keys)
{
    // Has to come before the dispatch: a handler receives only the editor and its number, so this
    // is where it can find the keys of the pass, such as whether O is held while an arrow moves
    // something.
    ed.loop.keys = keys;
    // Cleared on each call so that a request to leave from an earlier pass cannot end the loop
    // now. Handlers return nothing; one that wants the loop to end sets this flag.
    ed.loop.leave = false;
    // The modifiers come from the same snapshot that was just stored, so the choice of the entry
    // and the handler's own look at the keys agree.
    keyRunCommand(kEditKeys, ed, key, keys.mods());
    // Read after the handler has run, and inverted: leave means stop, while the result means carry
    // on.
    return !ed.loop.leave;
}
