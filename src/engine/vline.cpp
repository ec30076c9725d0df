// Column copies through a lookup row, for the tile picker's cells.
#include "engine/engine.h"
#include "engine/engine_state.h"

int32_t vince[4];
const uint8_t* palookupoffse[4];
uint32_t vplce[4];
const uint8_t* bufplce[4];

void setupvlineasm(int32_t shift)
{
    gEngine.vlineShift = shift & 31;
}

uint32_t vlineasm1(int32_t vinc, const uint8_t* pal, int32_t count, uint32_t vplc,
                   const uint8_t* bufplc, uint8_t* p)
{
    const int32_t shift = gEngine.vlineShift, pitch = ylookup[1];
    for (int32_t i = 0; i < count; i++, p += pitch) {
        *p = pal[bufplc[vplc >> shift]];
        vplc += (uint32_t)vinc;
    }
    return vplc;
}

void vlineasm4(int32_t count, uint8_t* p)
{
    const int32_t shift = gEngine.vlineShift, pitch = ylookup[1];
    uint32_t v[4] = {vplce[0], vplce[1], vplce[2], vplce[3]};
    for (int32_t i = 0; i < count; i++, p += pitch) {
        for (int c = 0; c < 4; c++) {
            p[c] = palookupoffse[c][bufplce[c][v[c] >> shift]];
            v[c] += (uint32_t)vince[c];
        }
    }
    for (int c = 0; c < 4; c++)
        vplce[c] = v[c];
}
