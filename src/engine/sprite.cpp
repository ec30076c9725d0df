// rotatesprite: tiles scaled, turned, mirrored, shaded and blended into the page.
//
// The draw is an inverse mapping: every screen pixel whose centre falls inside
// the tile takes the tile pixel under that centre. Tile coordinates are
// affine in the screen coordinates, so they are stepped in 32.32 fixed point,
// and the run of pixels of each row that lies inside the tile is found
// exactly instead of testing pixels one by one. Each pixel's tile colour is
// left out when the draw is keyed and the colour is 255, else it goes
// through the shade row and, for a translucent draw, is blended with the
// screen pixel under it.
//
// drawPlain does exactly that, one pixel at a time. An unturned draw (or a
// half turn) shows one tile row across a whole screen row, a quarter turn one
// tile column, and neighbouring screen rows often the same one (every row
// twice in the editor's doubled 320 x 200 space): drawAxisAligned reads and
// shades such a line once and writes it to every screen row that shows it.
// Both draw the same pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/engine.h"
#include "engine/engine_state.h"
#include "engine/sprite_drawer.h"

namespace {

constexpr int64_t kOne = int64_t(1) << 32;  // 1.0 in 32.32 fixed point
constexpr int32_t kLine = 1024;             // screen pixels of a row handled as one piece

// floor(a / b) for b > 0, with inv = 1.0 / b. The product of doubles lands
// within one of the quotient; the integer products settle it exactly (they
// stay far inside 64 bits, as a and b do).
int64_t floorDiv(int64_t a, int64_t b, double inv)
{
    int64_t q = (int64_t)((double)a * inv);
    while (q * b > a)
        q--;
    while ((q + 1) * b <= a)
        q++;
    return q;
}

// Steps along one axis of a draw: the k for which 0 <= start + k * step < limit.
struct StepRange {
    int64_t step, limit;
    double inv;  // 1 / |step|

    StepRange(int64_t step, int64_t limit) : step(step), limit(limit), inv(step ? 1.0 / std::abs((double)step) : 0) {}

    // The steps in [lo, hi).
    void find(int64_t start, int64_t* lo, int64_t* hi) const
    {
        const int64_t b = std::abs(step);
        if (step > 0) {
            *lo = -floorDiv(start, b, inv);
            *hi = -floorDiv(start - limit, b, inv);
        } else if (step < 0) {
            *lo = floorDiv(start - limit, b, inv) + 1;
            *hi = floorDiv(start, b, inv) + 1;
        } else if (start >= 0 && start < limit) {
            *lo = INT32_MIN;
            *hi = INT32_MAX;
        } else {
            *lo = *hi = 0;
        }
    }
};

// StepRange::find for the rows of a draw, whose starts grow by the same delta
// from row to row: the quotient is carried on with its remainder, so a row
// costs additions instead of divisions. A backward step is turned into a
// forward one by counting the coordinate from the far end (0 <= a < limit
// just when 0 <= limit - 1 - a < limit).
class StepTracker {
public:
    StepTracker(const StepRange& range, int64_t start, int64_t delta) : limit_(range.limit)
    {
        if (!range.step) {
            start_ = start;
            delta_ = delta;
            return;
        }
        b_ = std::abs(range.step);
        if (range.step < 0) {
            start = range.limit - 1 - start;
            delta = -delta;
        }
        q0_ = {start, b_, range.inv};
        limitQ_ = {range.limit, b_, range.inv};
        dq_ = floorDiv(delta, b_, range.inv);
        dr_ = delta - dq_ * b_;
    }

    // Steps k inside are those with 0 <= start + k * b < limit: from
    // -floor(start / b) to -floor((start - limit) / b). With start = q0 * b +
    // r0 and limit = qL * b + rL, the second quotient is q0 - qL, one less
    // when r0 < rL.
    void find(int64_t* lo, int64_t* hi) const
    {
        if (!b_) {
            const bool inside = start_ >= 0 && start_ < limit_;
            *lo = inside ? INT32_MIN : 0;
            *hi = inside ? INT32_MAX : 0;
            return;
        }
        *lo = -q0_.q;
        *hi = limitQ_.q - q0_.q + (q0_.r < limitQ_.r);
    }

    // On to the next row.
    void next()
    {
        if (b_)
            q0_.add(dq_, dr_, b_);
        else
            start_ += delta_;
    }

private:
    // a = q * b + r, 0 <= r < b.
    struct Quotient {
        int64_t q = 0, r = 0;
        Quotient() = default;
        Quotient(int64_t a, int64_t b, double inv) : q(floorDiv(a, b, inv)), r(a - q * b) {}
        void add(int64_t dq, int64_t dr, int64_t b)
        {
            r += dr;
            q += dq;
            if (r >= b) {
                r -= b;
                q++;
            }
        }
    };

    int64_t limit_;
    int64_t start_ = 0, delta_ = 0;  // when the step is 0
    int64_t b_ = 0, dq_ = 0, dr_ = 0;
    Quotient q0_, limitQ_;
};

int64_t toFixed(double v)
{
    return (int64_t)std::llround(v * 4294967296.0);
}

// One draw, placed: tile coordinates (u, v) of the centre of screen pixel
// (x0, y0) and their steps per screen pixel, and what each pixel goes through.
struct Mapping {
    const uint8_t* pixels;  // column by column
    int32_t w, h;
    int64_t u0, v0;
    int64_t dux, duy, dvx, dvy;
    int32_t x0, y0, x1, y1;  // screen box to cover, inclusive, inside the screen
    const uint8_t* shade;    // the shade row, or null when it changes no colour
    const uint8_t* blend;    // the translucency table, or null for a solid draw
    bool reversed;           // blend[tile * 256 + screen], else blend[screen * 256 + tile]
    bool keyed;              // tile colour 255 is left out
};

uint8_t shaded(uint8_t colour, const Mapping& m)
{
    return m.shade ? m.shade[colour] : colour;
}

// Screen pixel to = the shaded colour of tile colour raw, blended with it.
void put(uint8_t* to, uint8_t raw, uint8_t colour, const Mapping& m)
{
    if (m.keyed && raw == 255)
        return;
    if (m.blend)
        colour = m.reversed ? m.blend[colour << 8 | *to] : m.blend[*to << 8 | colour];
    *to = colour;
}

// put for n pixels of a row from lines of tile colours and their shades,
// each case a loop of its own that the compiler can keep free of branches
// (every value read before the choice, so that it may read them at once).
void putLine(uint8_t* to, const uint8_t* raw, const uint8_t* colour, int32_t n, const Mapping& m)
{
    if (!m.blend && !m.keyed) {
        std::memcpy(to, colour, n);
    } else if (!m.blend) {
        for (int32_t i = 0; i < n; i++) {
            const uint8_t screen = to[i], tile = colour[i];
            to[i] = raw[i] == 255 ? screen : tile;
        }
    } else {
        const uint8_t* const blend = m.blend;
        const bool keyed = m.keyed, reversed = m.reversed;
        for (int32_t i = 0; i < n; i++) {
            const uint8_t screen = to[i];
            const uint8_t mixed = reversed ? blend[colour[i] << 8 | screen] : blend[screen << 8 | colour[i]];
            to[i] = keyed && raw[i] == 255 ? screen : mixed;
        }
    }
}

// Every pixel on its own, row by row, each row's run inside the tile found
// exactly. The drawers take the mapping by value: a copy of their own, which
// their stores to the page cannot change, so the compiler keeps it in
// registers.
void drawPlain(uint8_t* page, const Mapping m)
{
    const StepRange alongU(m.dux, int64_t(m.w) * kOne), alongV(m.dvx, int64_t(m.h) * kOne);
    StepTracker spanU(alongU, m.u0, m.duy), spanV(alongV, m.v0, m.dvy);
    const int64_t width = m.x1 - m.x0 + 1;
    for (int32_t y = m.y0; y <= m.y1; y++, spanU.next(), spanV.next()) {
        int64_t lo, hi, lo2, hi2;
        spanU.find(&lo, &hi);
        spanV.find(&lo2, &hi2);
        lo = std::max({lo, lo2, int64_t(0)});
        hi = std::min({hi, hi2, width});
        if (lo >= hi)
            continue;
        int64_t u = m.u0 + int64_t(y - m.y0) * m.duy + lo * m.dux;
        int64_t v = m.v0 + int64_t(y - m.y0) * m.dvy + lo * m.dvx;
        uint8_t* const row = page + ylookup[y] + m.x0;
        for (int64_t x = lo; x < hi; x++, u += m.dux, v += m.dvx) {
            const uint8_t raw = m.pixels[(u >> 32) * m.h + (v >> 32)];
            put(row + x, raw, shaded(raw, m), m);
        }
    }
}

// One axis of an axis-aligned draw: the tile coordinate that screen pixels
// along it step through, and how far apart its tile pixels lie in memory.
struct Axis {
    int64_t start, step;  // at the box's first pixel, per screen pixel
    int32_t limit;        // tile pixels along the coordinate
    int32_t stride;       // bytes between neighbouring tile pixels along it
};

// Unturned, half or quarter turned: one tile coordinate depends on x alone
// and the other on y alone, so each screen row shows one tile line (a row
// unturned, a column turned a quarter). Each run of screen rows that shows
// the same line gets it read and shaded once.
void drawAxisAligned(uint8_t* page, const Mapping m, const Axis across, const Axis down)
{
    int64_t lo, hi;
    StepRange(across.step, int64_t(across.limit) * kOne).find(across.start, &lo, &hi);
    const int32_t xa = (int32_t)std::max<int64_t>(m.x0 + lo, m.x0);
    const int32_t xb = (int32_t)std::min<int64_t>(m.x0 + hi - 1, m.x1);
    StepRange(down.step, int64_t(down.limit) * kOne).find(down.start, &lo, &hi);
    const int32_t ya = (int32_t)std::max<int64_t>(m.y0 + lo, m.y0);
    const int32_t yb = (int32_t)std::min<int64_t>(m.y0 + hi - 1, m.y1);

    int64_t offset[kLine];  // where the tile pixel under each pixel of the piece lies along the line
    uint8_t raw[kLine], colour[kLine];
    for (int32_t x = xa; x <= xb; x += kLine) {
        const int32_t n = std::min(kLine, xb - x + 1);
        int64_t a = across.start + int64_t(x - m.x0) * across.step;
        for (int32_t i = 0; i < n; i++, a += across.step)
            offset[i] = (a >> 32) * across.stride;
        int64_t b = down.start + int64_t(ya - m.y0) * down.step;
        for (int32_t y = ya; y <= yb;) {
            const int64_t line = b >> 32;
            const uint8_t* const from = m.pixels + line * down.stride;
            for (int32_t i = 0; i < n; i++) {
                raw[i] = from[offset[i]];
                colour[i] = shaded(raw[i], m);
            }
            for (; y <= yb && (b >> 32) == line; y++, b += down.step)
                putLine(page + ylookup[y] + x, raw, colour, n, m);
        }
    }
}

// The placement of a draw as rotatesprite's arguments ask; false when it
// draws nothing.
bool place(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
           uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2, Mapping* out)
{
    if (z < 17 || !frameplace || picnum < 0 || picnum >= kMaxTiles)
        return false;
    int32_t tile = picnum;
    if (picanm[tile] & 0xC0) {
        tile += animateoffs((int16_t)tile, (int16_t)0xC000);
        if (tile < 0 || tile >= kMaxTiles)
            return false;
    }
    const int32_t w = tilesizx[tile], h = tilesizy[tile];
    if (w <= 0 || h <= 0)
        return false;

    cx1 = std::max(cx1, 0);
    cy1 = std::max(cy1, 0);
    cx2 = std::min(cx2, xdim - 1);
    cy2 = std::min(cy2, ydim - 1);
    if (cx1 > cx2 || cy1 > cy2)
        return false;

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
        return false;  // less than a pixel at any tile size

    // Hot spot in tile pixels; a vertical mirror mirrors it too, so the tile
    // is mirrored about the placement point.
    double xoff = 0, yoff = 0;
    if (!(dastat & 16)) {
        // The centre is a whole tile pixel: an odd size rounds down.
        const int centreX = w / 2 + (int8_t)(picanm[tile] >> 8);
        const int centreY = h / 2 + (int8_t)(picanm[tile] >> 16);
        xoff = centreX;
        yoff = centreY;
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
        return false;

    Mapping& m = *out;
    m.w = w;
    m.h = h;
    // Clipped before they become integers: a corner may lie beyond the range
    // of a 32-bit coordinate.
    m.x0 = (int32_t)std::max<double>(cx1, std::floor(minX));
    m.y0 = (int32_t)std::max<double>(cy1, std::floor(minY));
    m.x1 = (int32_t)std::min<double>(cx2, std::ceil(maxX));
    m.y1 = (int32_t)std::min<double>(cy2, std::ceil(maxY));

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
        return false;

    const uint8_t* table = palookup[dapalnum] ? palookup[dapalnum] : palookup[0];
    m.shade = table ? table + getpalookup(0, dashade) * 256 : nullptr;
    if (m.shade && std::memcmp(m.shade, gEngine.identityRow, 256) == 0)
        m.shade = nullptr;
    m.blend = (dastat & 1) ? gEngine.translucTable : nullptr;
    m.reversed = (dastat & 32) != 0;
    m.keyed = !(dastat & 64);
    return true;
}

}  // namespace

void rotatespriteDrawnBy(SpriteDrawer drawer, int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum,
                         int8_t dashade, uint8_t dapalnum, uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2,
                         int32_t cy2)
{
    Mapping m;
    if (!place(sx, sy, z, a, picnum, dashade, dapalnum, dastat, cx1, cy1, cx2, cy2, &m))
        return;
    uint8_t* pages[2] = {frameplace, nullptr};
    int nPages = 1;
    if ((dastat & 128) && gEngine.nPages == 2) {
        pages[0] = gEngine.pages[0];
        pages[1] = gEngine.pages[1];
        nPages = 2;
    }
    for (int i = 0; i < nPages; i++) {
        if (drawer == SpriteDrawer::kFast && m.duy == 0 && m.dvx == 0)
            drawAxisAligned(pages[i], m, {m.u0, m.dux, m.w, m.h}, {m.v0, m.dvy, m.h, 1});
        else if (drawer == SpriteDrawer::kFast && m.dux == 0 && m.dvy == 0)
            drawAxisAligned(pages[i], m, {m.v0, m.dvx, m.h, 1}, {m.u0, m.duy, m.w, m.h});
        else
            drawPlain(pages[i], m);
    }
}

void rotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
                  uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2)
{
    rotatespriteDrawnBy(SpriteDrawer::kFast, sx, sy, z, a, picnum, dashade, dapalnum, dastat, cx1, cy1, cx2, cy2);
}
