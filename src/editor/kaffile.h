// Animation files: the disk names made from the document's name. The
// commands themselves (SaveKAF, LoadKAF, SaveAs, LoadAs, ChangeAcknowledge)
// are declared in editor_files.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "anim/kaf.h"         // kafCheckImage, the checks a file image passes
#include "editor/document.h"  // kKafNameSize, also the size of the disk names

// typed with its extension replaced by ext (".KAF", ".BAK"), or added when
// it has none, into name. false when the result does not fit kKafNameSize.
bool kafDiskName(const char* typed, const char* ext, char (&name)[kKafNameSize]);
