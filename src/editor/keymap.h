// The edit loop's keys: the table of every key the loop acts on (its
// dispatch reads it, and so does the key help) and the dispatch itself.
#pragma once

#include <cstdint>

struct Editor;

#include "editor/commands.h"
#include "services/keytable.h"

EditorKeyTable editKeyTable();
// Carries out the command of key with the modifier state of the pass (keys
// without an entry do nothing); false when the loop is to end.
bool editCommand(Editor&, uint8_t key, const EditKeys& keys);
