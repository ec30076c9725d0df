// Column copies through a lookup row, for the tile picker's cells.
#include <cstddef>
#include <cstring>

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

uint32_t vlineasm1(int32_t vinc, const uint8_t* pal, int32_t count, uint32_t vplc, const uint8_t* bufplc, uint8_t* p)
{
    const int32_t shift = gEngine.vlineShift;
    const ptrdiff_t pitch = ylookup[1];
    for (int32_t i = 0; i < count; i++, p += pitch) {
        *p = pal[bufplc[vplc >> shift]];
        vplc += (uint32_t)vinc;
    }
    return vplc;
}

namespace {

// The four columns of vlineasm4 when they start at the same place, step
// alike and share one lookup row, as a cell of the tile picker's does: one
// source offset serves all four, which leaves the loop registers enough.
void vline4Together(int32_t count, uint8_t* p, int32_t shift, ptrdiff_t pitch)
{
    const uint8_t *const buf0 = bufplce[0], *const buf1 = bufplce[1], *const buf2 = bufplce[2],
                         *const buf3 = bufplce[3];
    const uint8_t* const pal = palookupoffse[0];
    const uint32_t inc = (uint32_t)vince[0];
    uint32_t v = vplce[0];
    for (int32_t i = 0; i < count; i++, p += pitch) {
        const uint32_t at = v >> shift;
        const uint8_t row[4] = {pal[buf0[at]], pal[buf1[at]], pal[buf2[at]], pal[buf3[at]]};
        std::memcpy(p, row, 4);
        v += inc;
    }
    for (int c = 0; c < 4; c++)
        vplce[c] = v;
}

}  // namespace

// The four columns' tables are read into locals first (a store through p
// could otherwise change them, so they would be read again for every pixel),
// and each row's four pixels are written as one 32-bit store.
void vlineasm4(int32_t count, uint8_t* p)
{
    const int32_t shift = gEngine.vlineShift;
    const ptrdiff_t pitch = ylookup[1];
    bool together = true;
    for (int c = 1; c < 4; c++)
        together = together && vplce[c] == vplce[0] && vince[c] == vince[0] && palookupoffse[c] == palookupoffse[0];
    if (together) {
        vline4Together(count, p, shift, pitch);
        return;
    }
    const uint8_t *const buf0 = bufplce[0], *const buf1 = bufplce[1], *const buf2 = bufplce[2],
                         *const buf3 = bufplce[3];
    const uint8_t *const pal0 = palookupoffse[0], *const pal1 = palookupoffse[1], *const pal2 = palookupoffse[2],
                         *const pal3 = palookupoffse[3];
    const uint32_t inc0 = (uint32_t)vince[0], inc1 = (uint32_t)vince[1], inc2 = (uint32_t)vince[2],
                   inc3 = (uint32_t)vince[3];
    uint32_t v0 = vplce[0], v1 = vplce[1], v2 = vplce[2], v3 = vplce[3];
    for (int32_t i = 0; i < count; i++, p += pitch) {
        const uint8_t row[4] = {pal0[buf0[v0 >> shift]], pal1[buf1[v1 >> shift]], pal2[buf2[v2 >> shift]],
                                pal3[buf3[v3 >> shift]]};
        std::memcpy(p, row, 4);
        v0 += inc0;
        v1 += inc1;
        v2 += inc2;
        v3 += inc3;
    }
    vplce[0] = v0;
    vplce[1] = v1;
    vplce[2] = v2;
    vplce[3] = v3;
}
