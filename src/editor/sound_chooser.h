// The sound chooser (F9): the effects of the sounds archive listed by id,
// with their names and lengths in seconds, the current frame's sound
// selected. The arrows move through them and the highlighted effect plays
// at once (alone, whatever the frame sounds' priorities); Enter takes its id
// into the current frame's sound as the "Frame sound ID" box would, Esc
// leaves the frame as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Editor;

#include "services/keytable.h"

class Resource;

struct SoundEffect {
    int32_t id;
    std::string name;  // the effect's name in the archive
    double seconds;    // its sample's length; -1 when it has no sample
};

// The effects of an archive (those its lookup by id finds), sorted by id.
std::vector<SoundEffect> soundEffects(Resource& archive);
// A sample of that many bytes at the effect's rate code, in seconds.
double soundSeconds(int32_t bytes, int32_t rateCode);
// The row a list opens on for a frame's sound id: the effect with that id,
// else the first one after it, else the last.
size_t soundChooserStart(const std::vector<SoundEffect>& effects, int32_t id);
// One row as the list shows it: "    12  SHOTGUN     1.25 s".
std::string soundChooserRow(const SoundEffect& effect);

// Every key of the chooser's loop.
std::vector<KeyEntry> soundChooserKeyTable();
// The command (keymap.cpp binds it).
void editChooseSound(Editor&, int);
