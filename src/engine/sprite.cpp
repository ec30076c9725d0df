// rotatesprite: tiles scaled, turned, mirrored, shaded and blended into the page.
//
// The draw is an inverse mapping: every screen pixel whose centre falls inside
// the tile takes the tile pixel under that centre. Tile coordinates are
// affine in the screen coordinates, so they are stepped in 32.32 fixed point,
// and the run of pixels of each row (or column) that lies inside the tile is
// found exactly by integer division instead of testing pixels one by one.
// Unturned draws (and half turns) walk the page column by column along the
// tile's own columns; other angles walk rows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/engine.h"
#include "engine/engine_state.h"

namespace {

constexpr int64_t kOne = int64_t(1) << 32;  // 1.0 in 32.32 fixed point

int64_t floorDiv(int64_t a, int64_t b)  // b > 0
{
    int64_t q = a / b;
    if (a % b != 0 && a < 0)
        q--;
    return q;
}

int64_t ceilDiv(int64_t a, int64_t b)  // b > 0
{
    return -floorDiv(-a, b);
}

// The steps k in [lo, hi) for which 0 <= start + k * step < limit.
void stepRange(int64_t start, int64_t step, int64_t limit, int64_t* lo, int64_t* hi)
{
    if (step > 0) {
        *lo = ceilDiv(-start, step);
        *hi = ceilDiv(limit - start, step);
    } else if (step < 0) {
        *lo = floorDiv(start - limit, -step) + 1;
        *hi = floorDiv(start, -step) + 1;
    } else if (start >= 0 && start < limit) {
        *lo = INT32_MIN;
        *hi = INT32_MAX;
    } else {
        *lo = *hi = 0;
    }
}

int64_t toFixed(double v)
{
    return (int64_t)std::llround(v * 4294967296.0);
}

enum Blend { kSolid, kBlend, kBlendReversed };

struct Pixel {
    const uint8_t* row;    // the shade row
    const uint8_t* table;  // transluc, for the blends
};

// One screen pixel of shaded colour c.
template <Blend B>
inline void store(uint8_t* d, uint8_t c, const uint8_t* table)
{
    if constexpr (B == kSolid)
        *d = c;
    else if constexpr (B == kBlend)
        *d = table[(*d << 8) | c];
    else
        *d = table[(c << 8) | *d];
}

// The placement of one draw: tile coordinates (u, v) of the centre of screen
// pixel (x0, y0) and their steps per screen pixel, in 32.32.
struct Mapping {
    const uint8_t* pixels;
    int32_t w, h;
    int64_t u0, v0;
    int64_t dux, duy, dvx, dvy;
    int32_t x0, y0, x1, y1;  // screen box to cover, inclusive
};

// Unturned (or half-turned) draw: u depends on x only and v on y only, so each
// screen column shows part of one tile column. Screen rows that show the same
// tile row, and neighbouring screen columns that show the same tile column,
// take one tile pixel together: a magnified tile costs one fetch and one
// lookup per tile pixel.
template <Blend B, bool Keyed>
void drawColumns(uint8_t* page, const Mapping& m, const Pixel& px)
{
    int64_t lo, hi;
    stepRange(m.u0, m.dux, int64_t(m.w) * kOne, &lo, &hi);
    int32_t xa = (int32_t)std::max<int64_t>(m.x0 + lo, m.x0);
    int32_t xb = (int32_t)std::min<int64_t>(m.x0 + hi - 1, m.x1);
    stepRange(m.v0, m.dvy, int64_t(m.h) * kOne, &lo, &hi);
    int32_t ya = (int32_t)std::max<int64_t>(m.y0 + lo, m.y0);
    int32_t yb = (int32_t)std::min<int64_t>(m.y0 + hi - 1, m.y1);
    if (xa > xb || ya > yb)
        return;

    const uint8_t* const shadeRow = px.row;
    const uint8_t* const table = px.table;
    const int32_t pitch = ylookup[1];
    const int32_t rows = yb - ya + 1;
    uint8_t* const rowBase = page + ylookup[ya];

    // Runs of screen rows showing one tile row: (tile row, rows).
    struct RowRun {
        int32_t row, count;
    } runs[1200];
    int32_t nRuns = 0;
    {
        int64_t v = m.v0 + int64_t(ya - m.y0) * m.dvy;
        for (int32_t i = 0; i < rows; i++, v += m.dvy) {
            int32_t r = (int32_t)(v >> 32);
            if (nRuns > 0 && runs[nRuns - 1].row == r)
                runs[nRuns - 1].count++;
            else
                runs[nRuns++] = {r, 1};
        }
    }
    const bool oneToOne = nRuns == rows && m.dvy == kOne;
    const int32_t firstRow = runs[0].row;

    int64_t u = m.u0 + int64_t(xa - m.x0) * m.dux;
    for (int32_t x = xa; x <= xb;) {
        const int32_t col = (int32_t)(u >> 32);
        int32_t run = 1;
        u += m.dux;
        while (x + run <= xb && (int32_t)(u >> 32) == col) {
            run++;
            u += m.dux;
        }
        const uint8_t* const src = m.pixels + (int64_t)col * m.h;
        uint8_t* d = rowBase + x;
        if (oneToOne && run == 1) {
            const uint8_t* s = src + firstRow;
            for (int32_t i = 0; i < rows; i++, d += pitch) {
                uint8_t c = s[i];
                if (Keyed && c == 255)
                    continue;
                store<B>(d, shadeRow[c], table);
            }
        } else {
            for (int32_t k = 0; k < nRuns; k++) {
                const uint8_t c = src[runs[k].row];
                const int32_t n = runs[k].count;
                if (Keyed && c == 255) {
                    d += n * pitch;
                    continue;
                }
                const uint8_t shaded = shadeRow[c];
                if (B == kSolid && run == 2) {
                    const uint16_t pair = (uint16_t)(shaded * 0x101);
                    for (int32_t i = 0; i < n; i++, d += pitch)
                        std::memcpy(d, &pair, 2);
                    continue;
                }
                for (int32_t i = 0; i < n; i++, d += pitch) {
                    for (int32_t j = 0; j < run; j++)
                        store<B>(d + j, shaded, table);
                }
            }
        }
        x += run;
    }
}

// Any other angle: row by row, each row's run inside the tile found exactly.
template <Blend B, bool Keyed>
void drawRows(uint8_t* page, const Mapping& m, const Pixel& px)
{
    const int64_t limU = int64_t(m.w) * kOne, limV = int64_t(m.h) * kOne;
    for (int32_t y = m.y0; y <= m.y1; y++) {
        const int64_t uRow = m.u0 + int64_t(y - m.y0) * m.duy;
        const int64_t vRow = m.v0 + int64_t(y - m.y0) * m.dvy;
        int64_t lo, hi, lo2, hi2;
        stepRange(uRow, m.dux, limU, &lo, &hi);
        stepRange(vRow, m.dvx, limV, &lo2, &hi2);
        lo = std::max({lo, lo2, int64_t(0)});
        hi = std::min({hi, hi2, int64_t(m.x1 - m.x0 + 1)});
        if (lo >= hi)
            continue;
        int64_t u = uRow + lo * m.dux, v = vRow + lo * m.dvx;
        uint8_t* d = page + ylookup[y] + m.x0 + lo;
        uint8_t* const end = d + (hi - lo);
        const uint8_t* const pixels = m.pixels;
        const int64_t h = m.h, dux = m.dux, dvx = m.dvx;
        const uint8_t* const shadeRow = px.row;
        const uint8_t* const table = px.table;
        for (; d < end; d++, u += dux, v += dvx) {
            const uint8_t c = pixels[(u >> 32) * h + (v >> 32)];
            if (Keyed && c == 255)
                continue;
            store<B>(d, shadeRow[c], table);
        }
    }
}

template <Blend B, bool Keyed>
void drawMapped(uint8_t* page, const Mapping& m, const Pixel& px)
{
    if (m.duy == 0 && m.dvx == 0)
        drawColumns<B, Keyed>(page, m, px);
    else
        drawRows<B, Keyed>(page, m, px);
}

template <Blend B>
void drawBlend(uint8_t* page, const Mapping& m, const Pixel& px, bool keyed)
{
    if (keyed)
        drawMapped<B, true>(page, m, px);
    else
        drawMapped<B, false>(page, m, px);
}

}  // namespace

void rotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum,
                  int8_t dashade, uint8_t dapalnum, uint8_t dastat,
                  int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2)
{
    if (z < 17 || !frameplace || picnum < 0 || picnum >= kMaxTiles)
        return;
    int32_t tile = picnum;
    if (picanm[tile] & 0xC0) {
        tile += animateoffs((int16_t)tile, (int16_t)0xC000);
        if (tile < 0 || tile >= kMaxTiles)
            return;
    }
    const int32_t w = tilesizx[tile], h = tilesizy[tile];
    if (w <= 0 || h <= 0)
        return;

    cx1 = std::max(cx1, 0);
    cy1 = std::max(cy1, 0);
    cx2 = std::min(cx2, xdim - 1);
    cy2 = std::min(cy2, ydim - 1);
    if (cx1 > cx2 || cy1 > cy2)
        return;

    // Placement point and scale in screen pixels.
    double px = sx / 65536.0, py = sy / 65536.0;
    double xs = 1.0, ys = 1.0;
    if (dastat & 2) {
        int32_t vx1 = windowx1, vy1 = windowy1, vx2 = windowx2, vy2 = windowy2;
        if (dastat & 8) {
            vx1 = 0;
            vy1 = 0;
            vx2 = xdim - 1;
            vy2 = ydim - 1;
        }
        xs = (vx2 - vx1 + 1) / 320.0;
        ys = (vy2 - vy1 + 1) / 200.0;
        px = vx1 + px * xs;
        py = vy1 + py * ys;
    }
    const double zoom = z / 65536.0;
    const double zx = zoom * xs, zy = zoom * ys;
    if (zx < 1.0 / 65536 || zy < 1.0 / 65536)
        return;  // less than a pixel at any tile size

    // Hot spot in tile pixels; a vertical mirror mirrors it too, so the tile
    // is mirrored about the placement point.
    double xoff = 0, yoff = 0;
    if (!(dastat & 16)) {
        xoff = w / 2 + (int8_t)(picanm[tile] >> 8);
        yoff = h / 2 + (int8_t)(picanm[tile] >> 16);
    }
    const bool flip = (dastat & 4) != 0;
    if (flip)
        yoff = h - yoff;

    const double c = gEngine.sintable[(a + 512) & 2047] / 16384.0;
    const double s = gEngine.sintable[a & 2047] / 16384.0;

    // Screen box the tile can touch: its corners mapped forward.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int corner = 0; corner < 4; corner++) {
        double lx = ((corner & 1) ? w : 0) - xoff;
        double ly = ((corner & 2) ? h : 0) - yoff;
        double X = px + zx * (c * lx - s * ly);
        double Y = py + zy * (s * lx + c * ly);
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    if (maxX <= cx1 || minX >= cx2 + 1 || maxY <= cy1 || minY >= cy2 + 1)
        return;

    Mapping m;
    m.w = w;
    m.h = h;
    m.x0 = std::max(cx1, (int32_t)std::floor(minX));
    m.y0 = std::max(cy1, (int32_t)std::floor(minY));
    m.x1 = std::min(cx2, (int32_t)std::ceil(maxX));
    m.y1 = std::min(cy2, (int32_t)std::ceil(maxY));

    // Inverse mapping at the centre of pixel (x0, y0).
    const double rx = (m.x0 + 0.5 - px) / zx, ry = (m.y0 + 0.5 - py) / zy;
    const double u = xoff + c * rx + s * ry;
    const double vv = yoff - s * rx + c * ry;  // row counted in the mirrored tile
    const double fs = flip ? -1.0 : 1.0;
    m.u0 = toFixed(u);
    m.v0 = toFixed(flip ? h - vv : vv);
    m.dux = toFixed(c / zx);
    m.duy = toFixed(s / zy);
    m.dvx = toFixed(-s / zx * fs);
    m.dvy = toFixed(c / zy * fs);

    m.pixels = waloff[tile];
    if (!m.pixels)
        m.pixels = loadtile((int16_t)tile);
    if (!m.pixels)
        return;

    const uint8_t* table = palookup[dapalnum] ? palookup[dapalnum] : palookup[0];
    Pixel pixel;
    pixel.row = table ? table + getpalookup(0, dashade) * 256 : gEngine.identityRow;
    pixel.table = gEngine.translucTable;
    Blend blend = kSolid;
    if ((dastat & 1) && pixel.table)
        blend = (dastat & 32) ? kBlendReversed : kBlend;
    const bool keyed = !(dastat & 64);

    uint8_t* pages[2] = {frameplace, nullptr};
    int nPages = 1;
    if ((dastat & 128) && gEngine.nPages == 2) {
        pages[0] = gEngine.pages[0];
        pages[1] = gEngine.pages[1];
        nPages = 2;
    }
    for (int i = 0; i < nPages; i++) {
        switch (blend) {
        case kSolid: drawBlend<kSolid>(pages[i], m, pixel, keyed); break;
        case kBlend: drawBlend<kBlend>(pages[i], m, pixel, keyed); break;
        case kBlendReversed: drawBlend<kBlendReversed>(pages[i], m, pixel, keyed); break;
        }
    }
}
