// Animation files: the disk names made from the document's name and the
// checks a file image passes before it is taken into the record. The
// commands themselves (SaveKAF, LoadKAF, SaveAs, LoadAs, ChangeAcknowledge)
// are declared in editor_files.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/document.h"  // kKafNameSize, also the size of the disk names

// typed with its extension replaced by ext (".KAF", ".BAK"), or added when
// it has none, into name. false when the result does not fit kKafNameSize.
bool kafDiskName(const char* typed, const char* ext, char (&name)[kKafNameSize]);

enum class KafFileCheck {
    Ok,         // a version 2 image that fits the record, or another version
    Corrupted,  // shorter than the signature, or not "KAF" + 1Ah
    Damaged,    // larger than the record, shorter than the header, its frame
                // count outside 0..1024 or needing more bytes than the file
                // has, or a length in ticks beyond 32 bits
};
// Whether a file image of size bytes may be loaded. A size outside 4 to the
// record's size is judged before any byte is looked at (image may be null
// then), so the caller may ask before reading the file. Trailing bytes after the last frame are allowed
// (and not loaded).
KafFileCheck kafCheckImage(const uint8_t* image, int64_t size);
