// The editor's own state, in one place: the document and its history, the
// edit loop's state, the view's settings for the run, the clipboard,
// recovery, the panels and the rest. It is made once at start-up
// (kafeditMain) and handed down by reference: every command is
// void cmd(Editor&, int), so its signature shows what it may change. Tests
// make an Editor of their own.
//
// The machine's and the engine's shared tables (keystatus, gGameClock, the
// tile tables, the setup file's settings, the resource archives) are not the
// editor's: they keep the names and places the platform gives them.
#pragma once

#include "anim/tween.h"
#include "editor/clipboard.h"
#include "editor/commands.h"
#include "editor/disk_reload.h"
#include "editor/document.h"
#include "editor/editloop.h"
#include "editor/external_edit.h"
#include "editor/animation_file.h"
#include "editor/frame_range.h"
#include "editor/history.h"
#include "editor/layer_panel.h"
#include "editor/onion.h"
#include "editor/preview.h"
#include "editor/recovery.h"
#include "editor/rescue.h"
#include "editor/startup.h"
#include "editor/undo.h"
#include "editor/view_clicks.h"
#include "editor/view_settings.h"

struct Editor {
    Document document;                // the animation being edited
    History history;                  // its undo history (undo.h ties it to the loops)
    UndoState undo;                   // the step that is open
    EditLoopState loop;               // the edit loop's pass
    EditScreenState screen;           // what the edit loop's screen shows, and the pictures kept for it
    ViewState view;                   // the layer panel and the hidden and solo layers
    Clipboard clipboard;              // a frame and a layer, once copied
    RecoveryState recovery;           // autosave
    PanelState panel;                 // where the layer panel sits
    OnionState onion;                 // the ghosts' palette lookups
    PreviewRun preview;               // the preview's run
    ClickState clicks;                // the left button's press and where it went
    StartupState startup;             // what start-up changed and shutdown puts back
    RescueState rescue;               // the rescue file of this run
    RangeState range;                 // the range of frames K marked
    TweenOptions tween;               // the easing and turns of W, as Ctrl+W set them
    StepNames stepNames;              // the undo steps' names made at run time
    DiskWatchState disk;              // the data folder's watch and what changed on disk
    ExternalEditState externalEdit;   // the tile open in the image editor
    AnimationFileSeen animationFile;  // the animation's file as this editor last loaded or saved it

    Editor() = default;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
};
