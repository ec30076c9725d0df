// 256-colour PCX pictures (version 5, one 8-bit plane, run-length coded, the
// palette of 256 entries at the end of the file). Pictures are row-major
// bytes, width per row, top row first, with a separate palette of 256 RGB.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "video/video.h"

enum {
    PCX_OK = 0,
    PCX_CANT_OPEN = 1,  // could not be opened (created, for writing)
    PCX_NOT_PCX = 2,    // shorter than the header, first byte not 0Ah, or no picture size
    PCX_NOT_8BIT = 3,
    PCX_NO_PALETTE = 4,  // no 0Ch mark 769 bytes before the end, or no room for it
    PCX_NO_MEMORY = 5,
    PCX_BAD_DATA = 6,   // the coded pixels do not match the picture size
    PCX_TOO_LARGE = 7,  // larger than the limits given
};

// One block of general heap memory, freed when the holder goes.
class TBuffer {
public:
    explicit TBuffer(size_t size) : block(std::malloc(size ? size : 1)) {}
    ~TBuffer()
    {
        if (block)
            std::free(block);
    }
    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;
    unsigned char* get() const { return static_cast<unsigned char*>(block); }
    bool empty() const { return block == nullptr; }

private:
    void* block;
};

// On entry *width and *height are limits (0 or less: none); on success, and
// after codes 4, 5 and 6, they hold the picture's size. palette may be null.
// pixels null: only the header and palette are read. *pixels null: a buffer of
// width x height bytes is allocated with malloc and handed to the caller (who
// frees it, even after code 6); otherwise the caller's buffer must hold
// width x height bytes. Rows padded to the header's bytes per line are read
// with the pad pixels dropped. The name is found case-insensitively.
int ReadPCX(const char* name, RGB* palette, int* width, int* height, unsigned char** pixels);
// Writes width x height pixels (1 to 32767 each) and the 256-entry palette.
// Returns 0, 1 (also when a write failed) or 5.
int WritePCX(const char* name, const RGB* palette, int width, int height, const unsigned char* pixels);
