// The driver kernel: the list of built-in drivers, installation, the BIOS
// video mode and the DAC.
#include "video/video.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "video/mcga.h"
#include "video/planar.h"
#include "video/vga.h"

VGT Video;
int gColor;
int gROP = ROP_COPY;
int gPages;
PAGE_STRUCT gPageTable[kMaxPages];
int gYLookup[kYLookupRows];
int nTextMode;

const char* const ModelName[5] = {"0:MONO", "1:PLANAR", "2:PACKEDPIXEL", "3:CHAIN256", "4:NONCHAIN256"};

VGT* const gDriverList[] = {&vgtMCGA, &vgtModeW, &vgtModeX, &vgtModeY, &vgtModeZ, nullptr};

void InstallDriver(VGT* const* entry)
{
    Video = **entry;
    nTextMode = gGetMode();
    Video.Init();
}

// Bits needed for a number of colours: how often it halves before 0, less one.
static int bitsForColors(int colors)
{
    int bits = -1;
    for (unsigned c = static_cast<unsigned>(colors); c != 0; c >>= 1)
        bits++;
    return bits;
}

int gFindMode(int x, int y, int colors, int model)
{
    int bits = bitsForColors(colors);
    for (VGT* const* entry = gDriverList; *entry; entry++) {
        const VGT& d = **entry;
        if (d.xRes == x && d.yRes == y && d.cRes == bits && d.model == model) {
            InstallDriver(entry);
            return 1;
        }
    }
    return 0;
}

void gEnumDrivers()
{
    int number = 1;
    for (VGT* const* entry = gDriverList; *entry; entry++, number++) {
        const VGT& d = **entry;
        std::printf("%2i: %-30s (%ix%ix%i %s) \n", number, d.name, d.xRes, d.yRes, d.cRes, ModelName[d.model]);
    }
}

int gGetMode()
{
    return vgaBiosGetMode();
}

int gSetMode(int mode)
{
    int found = gGetMode();
    if (mode != 0)
        vgaBiosSetMode(mode);
    return found;
}

void gRestoreMode()
{
    gSetMode(nTextMode);
}

// The DAC takes 6 bits per component: the 8-bit components lose their low two
// bits. The write index wraps at 256 as on the card.
void gSetDACRange(int start, int count, const RGB* colours)
{
    if (count <= 0)
        return;
    if (count > 256)
        count = 256;
    start &= 0xFF;
    vgaOutByte(kPortDacWrite, static_cast<uint8_t>(start));
    for (int i = 0; i < count; i++) {
        vgaOutByte(kPortDacData, colours[i].r >> 2);
        vgaOutByte(kPortDacData, colours[i].g >> 2);
        vgaOutByte(kPortDacData, colours[i].b >> 2);
    }
    const uint8_t* dac = vgaDac();
    int first = count < 256 - start ? count : 256 - start;
    platDisplaySetPalette(start, first, dac + start * 3);
    if (first < count)
        platDisplaySetPalette(0, count - first, dac);
}

void gSetDAC(int index, int r, int g, int b)
{
    RGB colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    gSetDACRange(index, 1, &colour);
}

void videoReset()
{
    std::memset(&Video, 0, sizeof(Video));
    gColor = 0;
    gROP = ROP_COPY;
    gPages = 0;
    std::memset(gPageTable, 0, sizeof(gPageTable));
    std::memset(gYLookup, 0, sizeof(gYLookup));
    nTextMode = 0;
}
