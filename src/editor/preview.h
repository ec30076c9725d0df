// The playback preview and frame sounds (PlayIt and playSound are declared
// in editor_files.h): the rule that picks a sound's random variant, and the
// preview's key table.
#pragma once

#include <cstdint>

#include "editor/commands.h"

struct Editor;

// One run of the preview: what its keys act on.
struct PreviewRun {
    bool stop = false;
};

// The sound a frame plays for its id and random range, given a value of the
// C library's generator brought to 0 to 32767: id to id + r - 1 where r is
// the range, but 2 for a range of 1; id itself for a range of 0.
int32_t previewSoundId(int32_t id, int32_t range, uint32_t random);
// Every key the preview acts on.
EditorKeyTable previewKeyTable();
