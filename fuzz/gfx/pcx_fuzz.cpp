// ReadPCX on arbitrary file contents: every path must stay inside its buffers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "gfx/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/kaf-fuzz-pcx-" + std::to_string(getpid()) + ".pcx";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    RGB palette[256];
    int width = 1024, height = 1024;  // keeps the pictures the fuzzer can ask for small
    if (ReadPCX(path.c_str(), palette, &width, &height, nullptr) != PCX_OK)
        return 0;

    unsigned char* allocated = nullptr;
    width = height = 1024;
    ReadPCX(path.c_str(), nullptr, &width, &height, &allocated);
    std::free(allocated);

    std::vector<unsigned char> buffer(size_t(width) * height);
    unsigned char* into = buffer.data();
    ReadPCX(path.c_str(), palette, &width, &height, &into);
    return 0;
}
