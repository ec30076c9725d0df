// Reads arbitrary bytes as an effect record: the reader must never look
// outside the record, and a name it returns is always terminated.
#include <cstdint>
#include <cstring>

#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SFXHEADER header{};
    char name[16];
    // Copy into a block of exactly the input's size so the sanitizer sees a
    // read past the record.
    uint8_t* record = new uint8_t[size ? size : 1];
    if (size)
        std::memcpy(record, data, size);
    for (size_t nameSize : {size_t(1), size_t(9), sizeof(name)}) {
        if (sndReadEffect(record, int32_t(size), &header, name, nameSize) == EffectRecord::Ok) {
            if (std::memchr(name, 0, nameSize) == nullptr)
                __builtin_trap();
        }
    }
    delete[] record;
    return 0;
}
