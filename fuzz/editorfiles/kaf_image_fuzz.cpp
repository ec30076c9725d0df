// Takes arbitrary bytes as a KAF file the way the editor loads one: the
// checks must never read outside the image, and an image they accept must
// leave a record that drawing and saving can use without leaving it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "anim/kaf.h"
#include "editor/kaffile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A block of exactly the input's size, so the sanitizer sees a read past it.
    uint8_t* image = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(image, data, size);
    if (kafCheckImage(image, static_cast<int64_t>(size)) == KafFileCheck::Ok) {
        static KAF record;
        record.ResetHeader(160, 199);
        if (record.LoadImage(image, static_cast<int32_t>(size)) == KafImage::BadSignature)
            __builtin_trap();
        if (record.nFrames < 0 || record.nFrames > kMaxFrames || record.ticksPerFrame < 1)
            __builtin_trap();
        if (record.PrepareSave() > static_cast<int32_t>(sizeof(KAF)))
            __builtin_trap();
    }
    std::free(image);
    return 0;
}
