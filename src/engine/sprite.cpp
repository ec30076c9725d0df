// rotatesprite: tiles scaled, turned, mirrored, shaded and blended into the page.
//
// The draw is an inverse mapping: every screen pixel whose centre falls inside
// the tile takes the tile pixel under that centre. Tile coordinates are
// affine in the screen coordinates, so they are stepped in 32.32 fixed point,
// and the run of pixels of each row that lies inside the tile is found
// exactly instead of testing pixels one by one.
//
// The page is always written row by row (writing down its columns touches a
// new cache line with every pixel). A row is drawn in steps: its tile colours
// are gathered into a line, the line is shaded, then blended with the screen
// and written with the draw's transparency. Unturned draws (and half turns)
// show one tile row across a whole screen row, so screen rows that show the
// same tile row write the same line again; their lines come from strips of
// tile rows transposed 16 x 8 bytes at a time and spread by byte shuffles.
// Quarter turns read a screen row straight out of one tile column. Other
// angles, at 1:1 or magnified, take sixteen pixels at a time out of a copy of
// the tile laid out along the row's direction, a few tile lines per block
// picked by byte shuffles; zoomed out, they step eight pixels' coordinates at
// a time. Both follow the 32.32 values exactly. Vector instructions are used
// as far as gSpriteSimd allows; every level draws the same pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_state.h"
#include "engine/sprite_simd.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define KAF_SPRITE_SSE 1
#endif

SpriteSimd spriteSimdOfCpu()
{
#ifdef KAF_SPRITE_SSE
    __builtin_cpu_init();  // this may run among the static initialisers, before the runtime's own
    if (__builtin_cpu_supports("avx2"))
        return SpriteSimd::kAvx2;
    if (__builtin_cpu_supports("ssse3"))
        return SpriteSimd::kSsse3;
    return SpriteSimd::kSse2;
#else
    return SpriteSimd::kNone;
#endif
}

SpriteSimd gSpriteSimd = spriteSimdOfCpu();

namespace {

constexpr int64_t kOne = int64_t(1) << 32;  // 1.0 in 32.32 fixed point
constexpr int32_t kLine = 1024;             // screen pixels handled as one piece of a row

// floor(a / b) for b > 0, with inv = 1.0 / b. The product of doubles lands
// within one of the quotient; the integer products settle it exactly (they
// stay far inside 64 bits, as a and b do). The integer division it replaces
// costs many times more, and every row of a turned draw needs four.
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

    // The steps in [lo, hi), from q0 = floor(start / |step|) and
    // q1 = floor((start - limit) / |step|) when step is not 0.
    void fromQuotients(int64_t start, int64_t q0, int64_t q1, int64_t* lo, int64_t* hi) const
    {
        if (step > 0) {
            *lo = -q0;
            *hi = -q1;
        } else if (step < 0) {
            *lo = q1 + 1;
            *hi = q0 + 1;
        } else if (start >= 0 && start < limit) {
            *lo = INT32_MIN;
            *hi = INT32_MAX;
        } else {
            *lo = *hi = 0;
        }
    }

    // The steps in [lo, hi).
    void find(int64_t start, int64_t* lo, int64_t* hi) const
    {
        const int64_t b = std::abs(step);
        if (step)
            fromQuotients(start, floorDiv(start, b, inv), floorDiv(start - limit, b, inv), lo, hi);
        else
            fromQuotients(start, 0, 0, lo, hi);
    }
};

// StepRange::find for the rows of a draw, whose starts grow by the same delta
// from row to row: the quotient is carried on with its remainder, so a row
// costs additions instead of divisions. A backward step is turned into a
// forward one by counting the coordinate from the far end (0 <= a < limit
// just when 0 <= limit - 1 - a < limit), so every row takes the same few
// instructions.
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
            // Without a branch: which way it goes is as good as random.
            r += dr;
            const int64_t over = r >= b;
            q += dq + over;
            r -= b & -over;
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

enum Blend { kSolid, kBlend, kBlendReversed };

// How transparency is told: not at all (stat 64); by colour 255 of the line
// itself (the line holds the tile's own colours); or by a mask made before
// shading, 0xFF where the tile pixel is 255.
enum Key { kOpaque, kKeyColour, kKeyMask };

struct Pixel {
    const uint8_t* row;    // the shade row, or null when it maps every colour to itself
    const uint8_t* table;  // transluc, for the blends
};

// Scratch lines of one row piece.
struct Lines {
    uint8_t raw[kLine];      // tile colours
    uint8_t colour[kLine];   // shaded colours
    uint8_t mask[kLine];     // for kKeyMask
    uint8_t blended[kLine];  // shaded colours blended with the screen
};

// A row piece ready to be written.
struct Shaded {
    const uint8_t* colour;
    const uint8_t* mask;
};

#ifdef KAF_SPRITE_SSE
// lookupLine for n >= 32 with AVX2, 32 colours a step (the last step
// overlapping the one before when n is not a multiple). Each sixteenth of
// the row is a byte shuffle picked by a colour's low four bits; its high
// four bits then choose among the sixteen results, one bit at a time, by
// blends that read each byte's top bit.
__attribute__((target("avx2"))) void lookupWide(const uint8_t* __restrict in, int32_t n, const uint8_t* __restrict row,
                                                uint8_t* __restrict out)
{
    __m256i part[16];
    for (int k = 0; k < 16; k++)
        part[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i*)(row + 16 * k)));
    const __m256i lowBits = _mm256_set1_epi8(15);
    for (int32_t i = 0; i < n; i += 32) {
        const int32_t j = std::min(i, n - 32);
        const __m256i colour = _mm256_loadu_si256((const __m256i*)(in + j));
        const __m256i low = _mm256_and_si256(colour, lowBits);
        __m256i pick[8];
        const __m256i bit4 = _mm256_slli_epi16(colour, 3);
        for (int k = 0; k < 8; k++)
            pick[k] = _mm256_blendv_epi8(_mm256_shuffle_epi8(part[2 * k], low),
                                         _mm256_shuffle_epi8(part[2 * k + 1], low), bit4);
        const __m256i bit5 = _mm256_slli_epi16(colour, 2);
        for (int k = 0; k < 4; k++)
            pick[k] = _mm256_blendv_epi8(pick[2 * k], pick[2 * k + 1], bit5);
        const __m256i bit6 = _mm256_slli_epi16(colour, 1);
        for (int k = 0; k < 2; k++)
            pick[k] = _mm256_blendv_epi8(pick[2 * k], pick[2 * k + 1], bit6);
        _mm256_storeu_si256((__m256i*)(out + j), _mm256_blendv_epi8(pick[0], pick[1], colour));
    }
}
#endif

// out[i] = row[in[i]], eight colours read at once. Left to itself the
// compiler packs the sixteen lookups of a vector one after another into one
// register, which is slower than storing them.
void lookupLine(const uint8_t* __restrict in, int32_t n, const uint8_t* __restrict row, uint8_t* __restrict out)
{
#ifdef KAF_SPRITE_SSE
    if (gSpriteSimd >= SpriteSimd::kAvx2 && n >= 32) {
        lookupWide(in, n, row, out);
        return;
    }
#endif
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, in + i, 8);
        for (int k = 0; k < 8; k++)
            out[i + k] = row[(eight >> (8 * k)) & 255];
    }
    for (; i < n; i++)
        out[i] = row[in[i]];
}

// Shades n tile colours. Without a shade row the tile colours are written as
// they are, even when they lie in the tile itself.
template <Key K>
Shaded shadeLine(const uint8_t* raw, int32_t n, const uint8_t* row, Lines& lines)
{
    if (!row)
        return {raw, nullptr};
    lookupLine(raw, n, row, lines.colour);
    if constexpr (K == kKeyMask) {
        for (int32_t i = 0; i < n; i++)
            lines.mask[i] = raw[i] == 255 ? 0xFF : 0;
    }
    return {lines.colour, lines.mask};
}

// d = value where the pixel is drawn; kept where the key says the tile is
// transparent there (colour 255, or the mask).
//
// The vector forms take blocks of 16 or 32 pixels, the last one overlapping
// the one before when n is not a multiple: a pixel selected twice comes out
// the same.
#ifdef KAF_SPRITE_SSE
// Sixteen and 32 bytes as the compiler's own vectors, for choices written as
// ?:, which become one blend where the instructions allow it.
typedef char Bytes16 __attribute__((vector_size(16)));
typedef char Bytes32 __attribute__((vector_size(32)));

// selectLine in blocks of sizeof(V) pixels, for n >= sizeof(V).
template <Key K, typename V>
__attribute__((always_inline)) inline void selectBlocks(uint8_t* d, const uint8_t* value, const uint8_t* colour,
                                                        const uint8_t* mask, int32_t n)
{
    constexpr int32_t kWidth = sizeof(V);
    for (int32_t i = 0; i < n; i += kWidth) {
        const int32_t j = std::min(i, n - kWidth);
        V v;
        std::memcpy(&v, value + j, kWidth);
        if constexpr (K != kOpaque) {
            V keep, old;
            std::memcpy(&keep, (K == kKeyColour ? colour : mask) + j, kWidth);
            if constexpr (K == kKeyColour)
                keep = (V)(keep == (char)255);
            std::memcpy(&old, d + j, kWidth);
            v = keep ? old : v;
        }
        std::memcpy(d + j, &v, kWidth);
    }
}

// selectBlocks in 32-byte vectors.
template <Key K>
__attribute__((target("avx2"))) void selectWide(uint8_t* d, const uint8_t* value, const uint8_t* colour,
                                                const uint8_t* mask, int32_t n)
{
    selectBlocks<K, Bytes32>(d, value, colour, mask, n);
}
#endif

template <Key K>
void selectLine(uint8_t* __restrict d, const uint8_t* __restrict value, const uint8_t* __restrict colour,
                const uint8_t* __restrict mask, int32_t n)
{
#ifdef KAF_SPRITE_SSE
    if (gSpriteSimd >= SpriteSimd::kAvx2 && n >= 32) {
        selectWide<K>(d, value, colour, mask, n);
        return;
    }
    if (gSpriteSimd >= SpriteSimd::kSse2 && n >= 16) {
        selectBlocks<K, Bytes16>(d, value, colour, mask, n);
        return;
    }
#endif
    for (int32_t i = 0; i < n; i++) {
        bool keep = false;
        if constexpr (K == kKeyColour)
            keep = colour[i] == 255;
        else if constexpr (K == kKeyMask)
            keep = mask[i] != 0;
        if (!keep)
            d[i] = value[i];
    }
}

// out = the blend of each colour with the screen pixel under it:
// transluc[screen * 256 + colour], or transluc[colour * 256 + screen] reversed.
template <Blend B>
void blendLine(const uint8_t* __restrict d, const uint8_t* __restrict colour, int32_t n,
               const uint8_t* __restrict table, uint8_t* __restrict out)
{
    for (int32_t i = 0; i < n; i++)
        out[i] = B == kBlend ? table[(d[i] << 8) | colour[i]] : table[(colour[i] << 8) | d[i]];
}

#ifdef KAF_SPRITE_SSE
// Sixteen pixels of blendLine and selectLine at once, the screen's as they
// are in d: the table offsets are stored and read back one by one (cheaper
// than taking them out of registers), the blends put together in a register
// and chosen against the screen there.
template <Blend B, Key K>
__attribute__((always_inline)) inline __m128i blend16(const uint8_t* d, const Shaded& line, int32_t i,
                                                      const uint8_t* table)
{
    const __m128i screen = _mm_loadu_si128((const __m128i*)(d + i));
    const __m128i tile = _mm_loadu_si128((const __m128i*)(line.colour + i));
    const __m128i high = _mm_set1_epi16((short)0xFF00);
    // The high byte of each 16-bit lane: where the pixels of a pair differ.
    const __m128i differ = _mm_and_si128(
        _mm_or_si128(_mm_xor_si128(tile, _mm_slli_epi16(tile, 8)), _mm_xor_si128(screen, _mm_slli_epi16(screen, 8))),
        high);
    __m128i value;
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(differ, _mm_setzero_si128())) == 0xFFFF) {
        // Every pair shows one tile colour over one screen colour (so does
        // whatever is drawn doubled, as all of the editor's 320 x 200 space
        // at 640 x 400): one lookup a pair. A lane's high byte is the pair's
        // screen (or tile) colour, its low byte the other.
        alignas(16) uint16_t offset[8];
        _mm_store_si128((__m128i*)offset,
                        B == kBlend ? _mm_or_si128(_mm_and_si128(screen, high), _mm_andnot_si128(high, tile))
                                    : _mm_or_si128(_mm_and_si128(tile, high), _mm_andnot_si128(high, screen)));
        // Kept in memory: the compiler would take them out of the registers.
        __asm__("" : "+m"(offset));
        uint32_t word[2];
        for (int w = 0; w < 2; w++) {
            const uint16_t* const o = offset + 4 * w;
            word[w] = table[o[0]] | table[o[1]] << 8 | table[o[2]] << 16 | (uint32_t)table[o[3]] << 24;
        }
        const __m128i eight = _mm_cvtsi64_si128((int64_t)((uint64_t)word[1] << 32 | word[0]));
        value = _mm_unpacklo_epi8(eight, eight);
    } else {
        alignas(16) uint16_t offset[16];
        _mm_store_si128((__m128i*)offset,
                        B == kBlend ? _mm_unpacklo_epi8(tile, screen) : _mm_unpacklo_epi8(screen, tile));
        _mm_store_si128((__m128i*)offset + 1,
                        B == kBlend ? _mm_unpackhi_epi8(tile, screen) : _mm_unpackhi_epi8(screen, tile));
        __asm__("" : "+m"(offset));
        // Four results to a 32-bit word: the shortest chains of shifts and
        // ors that keep the lookups going.
        uint32_t word[4];
        for (int w = 0; w < 4; w++) {
            const uint16_t* const o = offset + 4 * w;
            word[w] = table[o[0]] | table[o[1]] << 8 | table[o[2]] << 16 | (uint32_t)table[o[3]] << 24;
        }
        value = _mm_set_epi32((int32_t)word[3], (int32_t)word[2], (int32_t)word[1], (int32_t)word[0]);
    }
    if constexpr (K == kOpaque)
        return value;
    const __m128i keep = K == kKeyColour ? _mm_cmpeq_epi8(tile, _mm_set1_epi8((char)255))
                                         : _mm_loadu_si128((const __m128i*)(line.mask + i));
    return (__m128i)((Bytes16)keep ? (Bytes16)screen : (Bytes16)value);
}

// blendLine and selectLine in one pass for n >= 16, so each pixel's screen
// is read and written once. The last sixteen pixels are blended first, from
// the screen as it was, and written last: the ones they share with the step
// before come out the same.
template <Blend B, Key K>
void blendSelect(uint8_t* __restrict d, const Shaded& line, int32_t n, const uint8_t* __restrict table)
{
    const __m128i last = blend16<B, K>(d, line, n - 16, table);
    for (int32_t i = 0; i < n - 16; i += 16)
        _mm_storeu_si128((__m128i*)(d + i), blend16<B, K>(d, line, i, table));
    _mm_storeu_si128((__m128i*)(d + n - 16), last);
}
#endif

// Writes a shaded row piece of n pixels to d.
template <Blend B, Key K>
void writeLine(uint8_t* d, const Shaded& line, int32_t n, const uint8_t* table, Lines& lines)
{
    const uint8_t* value = line.colour;
    if constexpr (B != kSolid) {
#ifdef KAF_SPRITE_SSE
        if (gSpriteSimd >= SpriteSimd::kSse2 && n >= 16) {
            blendSelect<B, K>(d, line, n, table);
            return;
        }
#endif
        blendLine<B>(d, line.colour, n, table, lines.blended);
        value = lines.blended;
    }
    selectLine<K>(d, value, line.colour, line.mask, n);
}

#ifdef KAF_SPRITE_SSE
// 32 pixels v into count screen rows from y on, at byte at of each: where
// keep is set the screen stays (unless the draw is opaque).
template <Key K>
__attribute__((target("avx2"), always_inline)) inline void
storeRows32(uint8_t* page, int32_t y, int32_t count, int32_t at, const __m256i& v, const __m256i& keep)
{
    for (int32_t r = 0; r < count; r++) {
        __m256i* const d = (__m256i*)(page + ylookup[y + r] + at);
        if constexpr (K == kOpaque)
            _mm256_storeu_si256(d, v);
        else
            _mm256_storeu_si256(d, _mm256_blendv_epi8(v, _mm256_loadu_si256(d), keep));
    }
}

// selectLine of one unblended row piece into count screen rows from y on,
// n >= 32: each block of the piece is read and keyed once for all the rows.
template <Key K>
__attribute__((target("avx2"))) void selectWideRows(uint8_t* page, int32_t y, int32_t count, const uint8_t* colour,
                                                    const uint8_t* mask, int32_t n)
{
    const __m256i clear = _mm256_set1_epi8((char)255);
    for (int32_t i = 0; i < n; i += 32) {
        const int32_t j = std::min(i, n - 32);
        const __m256i v = _mm256_loadu_si256((const __m256i*)(colour + j));
        __m256i keep = _mm256_setzero_si256();
        if constexpr (K == kKeyColour)
            keep = _mm256_cmpeq_epi8(v, clear);
        else if constexpr (K == kKeyMask)
            keep = _mm256_loadu_si256((const __m256i*)(mask + j));
        storeRows32<K>(page, y, count, j, v, keep);
    }
}
#endif

// Whether pixel i of a keyed line is transparent.
template <Key K>
bool transparentAt(const Shaded& line, int32_t i)
{
    return K == kKeyColour ? line.colour[i] == 255 : line.mask[i] != 0;
}

#ifdef KAF_SPRITE_SSE
// Bit j set where pixel i + j of a keyed line is transparent.
template <Key K>
uint32_t transparent16(const Shaded& line, int32_t i)
{
    const __m128i v = _mm_loadu_si128((const __m128i*)((K == kKeyColour ? line.colour : line.mask) + i));
    return (uint32_t)_mm_movemask_epi8(K == kKeyColour ? _mm_cmpeq_epi8(v, _mm_set1_epi8((char)255)) : v);
}
#endif

// [first, end): the keyed line without its transparent ends, which a draw
// leaves as they are (first == end when it is all transparent).
template <Key K>
void keyedExtent(const Shaded& line, int32_t n, int32_t* first, int32_t* end)
{
    int32_t a = 0, b = n;
#ifdef KAF_SPRITE_SSE
    while (a + 16 <= b && transparent16<K>(line, a) == 0xFFFF)
        a += 16;
    while (b - 16 >= a && transparent16<K>(line, b - 16) == 0xFFFF)
        b -= 16;
#endif
    while (a < b && transparentAt<K>(line, a))
        a++;
    while (b > a && transparentAt<K>(line, b - 1))
        b--;
    *first = a;
    *end = b;
}

// writeLine into count screen rows from y on, at x.
template <Blend B, Key K>
void writeRows(uint8_t* page, int32_t x, int32_t y, int32_t count, const Shaded& line, int32_t n, const uint8_t* table,
               Lines& lines)
{
#ifdef KAF_SPRITE_SSE
    if constexpr (B == kSolid) {
        if (gSpriteSimd >= SpriteSimd::kAvx2 && n >= 32) {
            selectWideRows<K>(page + x, y, count, line.colour, line.mask, n);
            return;
        }
    }
#endif
    if constexpr (B != kSolid && K != kOpaque) {
        // A blend costs a table lookup a pixel: none for the transparent ends.
        int32_t first, end;
        keyedExtent<K>(line, n, &first, &end);
        const Shaded inner = {line.colour + first, line.mask ? line.mask + first : nullptr};
        for (int32_t j = 0; j < count && first < end; j++)
            writeLine<B, K>(page + ylookup[y + j] + x + first, inner, end - first, table, lines);
        return;
    }
    for (int32_t j = 0; j < count; j++)
        writeLine<B, K>(page + ylookup[y + j] + x, line, n, table, lines);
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

// A run of screen rows showing one tile row.
struct RowRun {
    int32_t row, count;
};

#ifdef KAF_SPRITE_SSE
// Transposes 16 x 8 bytes: byte j of a[i] (the low 8 bytes) becomes byte i
// of out[j].
inline void transpose16x8(const __m128i a[16], __m128i out[8])
{
    __m128i b[8], c[8];
    for (int k = 0; k < 8; k++)  // b[k]: columns 2k, 2k+1 of rows 0..7
        b[k] = _mm_unpacklo_epi8(a[2 * k], a[2 * k + 1]);
    for (int q = 0; q < 4; q++) {  // c[2q + g]: columns 4q..4q+3 of rows 4g..4g+3
        c[2 * q] = _mm_unpacklo_epi16(b[2 * q], b[2 * q + 1]);
        c[2 * q + 1] = _mm_unpackhi_epi16(b[2 * q], b[2 * q + 1]);
    }
    for (int p = 0; p < 4; p++) {  // b[4o + p]: columns 8o..8o+7 of rows 2p, 2p+1
        for (int o = 0; o < 2; o++) {
            const __m128i x = c[4 * o + p / 2], y = c[4 * o + 2 + p / 2];
            b[4 * o + p] = p % 2 == 0 ? _mm_unpacklo_epi32(x, y) : _mm_unpackhi_epi32(x, y);
        }
    }
    for (int p = 0; p < 4; p++) {
        out[2 * p] = _mm_unpacklo_epi64(b[p], b[4 + p]);
        out[2 * p + 1] = _mm_unpackhi_epi64(b[p], b[4 + p]);
    }
}

// Tile rows rs..rs+15 of columns c0..c0+nCols-1, row by row, stride bytes
// apart, in blocks of 16 columns; the columns a last block lacks read as 0.
void transposeStrip(const uint8_t* pixels, int32_t h, int32_t c0, int32_t nCols, int32_t rs, uint8_t* strip,
                    int32_t stride)
{
    for (int32_t cb = 0; cb * 16 < nCols; cb++) {
        const int32_t have = std::min(16, nCols - cb * 16);
        const uint8_t* const first = pixels + (int64_t)(c0 + cb * 16) * h + rs;
        for (int half = 0; half < 2; half++) {
            __m128i a[16], out[8];
            if (have == 16) {
                for (int i = 0; i < 16; i++)
                    a[i] = _mm_loadl_epi64((const __m128i*)(first + (int64_t)i * h + 8 * half));
            } else {
                for (int i = 0; i < 16; i++)
                    a[i] = i < have ? _mm_loadl_epi64((const __m128i*)(first + (int64_t)i * h + 8 * half))
                                    : _mm_setzero_si128();
            }
            transpose16x8(a, out);
            for (int j = 0; j < 8; j++)
                _mm_storeu_si128((__m128i*)(strip + (8 * half + j) * stride + cb * 16), out[j]);
        }
    }
}

// Where 16 screen pixels find their colours in a strip row: from offset base
// on, picked by the shuffle.
struct Spread {
    int32_t base;
    alignas(16) uint8_t pick[16];
};

__attribute__((target("ssse3"))) void spreadRow(const uint8_t* row, const Spread* spread, int32_t nBlocks, uint8_t* out)
{
    for (int32_t j = 0; j < nBlocks; j++) {
        const __m128i v = _mm_loadu_si128((const __m128i*)(row + spread[j].base));
        _mm_storeu_si128((__m128i*)(out + 16 * j), _mm_shuffle_epi8(v, _mm_load_si128((const __m128i*)spread[j].pick)));
    }
}

// spreadRow and selectWideRows in one pass for unshaded solid lines of n >=
// 32 pixels: two spread blocks make 32 screen pixels in one register, keyed
// once and written to every row. A last piece short of 32 is spread into
// scratch and written as the 32 pixels that end the line (solid writes of the
// pixels it shares come out the same).
template <Key K>
__attribute__((target("avx2"), always_inline)) inline void selectRows32(uint8_t* page, int32_t y, int32_t count,
                                                                        int32_t at, const __m256i& v)
{
    const __m256i keep = K == kKeyColour ? _mm256_cmpeq_epi8(v, _mm256_set1_epi8((char)255)) : _mm256_setzero_si256();
    storeRows32<K>(page, y, count, at, v, keep);
}

template <Key K>
__attribute__((target("avx2"))) void spreadSelectRows(uint8_t* page, int32_t y, int32_t count, const uint8_t* row,
                                                      const Spread* spread, int32_t n, uint8_t* scratch)
{
    const int32_t pairs = n / 32;
    for (int32_t p = 0; p < pairs; p++) {
        const Spread& a = spread[2 * p];
        const Spread& b = spread[2 * p + 1];
        const __m256i v = _mm256_loadu2_m128i((const __m128i*)(row + b.base), (const __m128i*)(row + a.base));
        const __m256i pick =
            _mm256_set_m128i(_mm_load_si128((const __m128i*)b.pick), _mm_load_si128((const __m128i*)a.pick));
        selectRows32<K>(page, y, count, 32 * p, _mm256_shuffle_epi8(v, pick));
    }
    if (n % 32) {
        const int32_t nBlocks = (n + 15) / 16;
        for (int32_t j = (n - 32) / 16; j < nBlocks; j++)
            _mm_storeu_si128((__m128i*)(scratch + 16 * j),
                             _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(row + spread[j].base)),
                                              _mm_load_si128((const __m128i*)spread[j].pick)));
        selectRows32<K>(page, y, count, n - 32, _mm256_loadu_si256((const __m256i*)(scratch + n - 32)));
    }
}

template <Blend B, Key K>
void drawUnturned(uint8_t* page, const Mapping& m, const Pixel& px);

// drawUnturned for tiles at least 16 rows high shown at 1:1 or magnified:
// 16 neighbouring screen pixels show at most 16 neighbouring tile columns.
template <Blend B, Key K>
void drawUnturnedStrips(uint8_t* page, const Mapping& m, const Pixel& px, int32_t xa, int32_t xb, int32_t ya,
                        const RowRun* runs, int32_t nRuns)
{
    constexpr int32_t kStride = kLine + 16;
    alignas(16) uint8_t strip[16 * kStride];
    Spread spread[kLine / 16];
    Lines lines;
    for (int32_t x = xa; x <= xb; x += kLine) {
        const int32_t n = std::min(kLine, xb - x + 1);
        const int32_t nBlocks = (n + 15) / 16;
        const int64_t uFirst = m.u0 + int64_t(x - m.x0) * m.dux;
        const int32_t colA = (int32_t)(uFirst >> 32);
        const int32_t colB = (int32_t)((uFirst + int64_t(n - 1) * m.dux) >> 32);
        const int32_t c0 = std::min(colA, colB), nCols = std::abs(colB - colA) + 1;
        // Room for the 16 bytes a shuffle may read beyond the last column,
        // never written by a transposition, so cleared once.
        const int32_t stride = (nCols + 15) / 16 * 16 + 16;
        for (int j = 0; j < 16; j++)
            std::memset(strip + j * stride + stride - 16, 0, 16);
        for (int32_t j = 0; j < nBlocks; j++) {
            int32_t cols[16];
            for (int k = 0; k < 16; k++) {
                const int32_t i = std::min(16 * j + k, n - 1);
                cols[k] = (int32_t)((uFirst + int64_t(i) * m.dux) >> 32) - c0;
            }
            const int32_t base = *std::min_element(cols, cols + 16);
            spread[j].base = base;
            for (int k = 0; k < 16; k++)
                spread[j].pick[k] = (uint8_t)(cols[k] - base);
        }
        // Unshaded solid lines are spread straight onto the screen rows.
        const bool spreadToScreen =
            B == kSolid && !px.row && m.dux != kOne && n >= 32 && gSpriteSimd >= SpriteSimd::kAvx2;
        int32_t rs = INT32_MIN;  // first tile row of the strip
        int32_t y = ya;
        for (int32_t k = 0; k < nRuns; k++) {
            const int32_t r = runs[k].row;
            if (r < rs || r >= rs + 16) {
                rs = m.dvy > 0 ? std::min(r, m.h - 16) : std::max(r - 15, 0);
                transposeStrip(m.pixels, m.h, c0, nCols, rs, strip, stride);
            }
            // At 1:1 the strip row is the line itself.
            const uint8_t* raw = strip + (r - rs) * stride;
            if constexpr (B == kSolid && K != kKeyMask) {
                if (spreadToScreen) {
                    spreadSelectRows<K>(page + x, y, runs[k].count, raw, spread, n, lines.raw);
                    y += runs[k].count;
                    continue;
                }
            }
            if (m.dux != kOne) {
                spreadRow(raw, spread, nBlocks, lines.raw);
                raw = lines.raw;
            }
            const Shaded line = shadeLine<K>(raw, n, px.row, lines);
            writeRows<B, K>(page, x, y, runs[k].count, line, n, px.table, lines);
            y += runs[k].count;
        }
    }
}
#endif

// Unturned (or half-turned) draw: u depends on x only and v on y only, so a
// screen row shows one tile row. The line of that tile row is gathered and
// shaded once and written to every screen row that shows it.
template <Blend B, Key K>
void drawUnturned(uint8_t* page, const Mapping& m, const Pixel& px)
{
    int64_t lo, hi;
    StepRange(m.dux, int64_t(m.w) * kOne).find(m.u0, &lo, &hi);
    const int32_t xa = (int32_t)std::max<int64_t>(m.x0 + lo, m.x0);
    const int32_t xb = (int32_t)std::min<int64_t>(m.x0 + hi - 1, m.x1);
    StepRange(m.dvy, int64_t(m.h) * kOne).find(m.v0, &lo, &hi);
    const int32_t ya = (int32_t)std::max<int64_t>(m.y0 + lo, m.y0);
    const int32_t yb = (int32_t)std::min<int64_t>(m.y0 + hi - 1, m.y1);
    if (xa > xb || ya > yb)
        return;

    RowRun runs[1200];
    int32_t nRuns = 0;
    {
        int64_t v = m.v0 + int64_t(ya - m.y0) * m.dvy;
        for (int32_t y = ya; y <= yb; y++, v += m.dvy) {
            const int32_t r = (int32_t)(v >> 32);
            if (nRuns > 0 && runs[nRuns - 1].row == r)
                runs[nRuns - 1].count++;
            else
                runs[nRuns++] = {r, 1};
        }
    }

    // Screen rows whose tile rows lie within 16 are shown through a strip of
    // those tile rows, transposed to lie row by row; a strip row is spread
    // over the screen row by byte shuffles. Minified draws and short tiles
    // take the tile columns one pixel at a time.
#ifdef KAF_SPRITE_SSE
    if (gSpriteSimd >= SpriteSimd::kSsse3 && m.h >= 16 && m.dux >= -kOne && m.dux <= kOne && m.dvy >= -kOne &&
        m.dvy <= kOne) {
        drawUnturnedStrips<B, K>(page, m, px, xa, xb, ya, runs, nRuns);
        return;
    }
#endif
    const uint8_t* column[kLine];  // the tile column under each pixel of the piece
    Lines lines;
    for (int32_t x = xa; x <= xb; x += kLine) {
        const int32_t n = std::min(kLine, xb - x + 1);
        int64_t u = m.u0 + int64_t(x - m.x0) * m.dux;
        for (int32_t i = 0; i < n; i++, u += m.dux)
            column[i] = m.pixels + (u >> 32) * m.h;
        int32_t y = ya;
        for (int32_t k = 0; k < nRuns; k++) {
            const int32_t r = runs[k].row;
            for (int32_t i = 0; i < n; i++)
                lines.raw[i] = column[i][r];
            const Shaded line = shadeLine<K>(lines.raw, n, px.row, lines);
            writeRows<B, K>(page, x, y, runs[k].count, line, n, px.table, lines);
            y += runs[k].count;
        }
    }
}

#ifdef KAF_SPRITE_SSE
// The lanes of a turned draw's rows. Eight lanes hold the exact 32.32
// coordinates (u, v) of eight neighbouring pixels, stepped eight pixels at a
// time. A lane keeps its two fractions apart (biased by 2^31, so that a signed
// compare finds their carries) and its whole parts together as the pixel's
// offset in the tile, column * h + row (modulo 2^32, so any whole parts add
// up right). The lanes are the compiler's generic vectors, so the build for
// AVX2 steps all eight in one instruction.
typedef int32_t Lanes __attribute__((vector_size(32)));
typedef uint32_t ULanes __attribute__((vector_size(32)));

struct TurnedLanes {
    Lanes fu, fv;
    ULanes offset;
};

// What, per draw, every row's lanes start from and step by: the distances of
// the lanes from the row's first pixel, and eight pixels; each as biased
// fractions and offsets, as in TurnedLanes.
struct TurnedPlan {
    TurnedLanes lane, step;
    const uint8_t* pixels;
    uint32_t h;

    // Distances k * du, k * dv for k = first + j * stride, j = 0..7.
    static TurnedLanes distances(int64_t du, int64_t dv, uint32_t h, int first, int stride)
    {
        TurnedLanes d;
        for (int j = 0; j < 8; j++) {
            const int64_t u = (first + j * stride) * du, v = (first + j * stride) * dv;
            d.fu[j] = (int32_t)((uint32_t)u ^ 0x80000000u);
            d.fv[j] = (int32_t)((uint32_t)v ^ 0x80000000u);
            d.offset[j] = (uint32_t)(u >> 32) * h + (uint32_t)(v >> 32);
        }
        return d;
    }

    explicit TurnedPlan(const Mapping& m)
        : lane(distances(m.dux, m.dvx, (uint32_t)m.h, 0, 1)),
          step(distances(m.dux, m.dvx, (uint32_t)m.h, 8, 0)),
          pixels(m.pixels),
          h((uint32_t)m.h)
    {
    }
};

// a + b for lanes in the form of TurnedLanes, b a distance: the fractions
// add, and a fraction that wraps (ends below b's, unbiased) carries one
// into its whole part: a column (h, in every lane of h) or a row (1).
// Always inlined, and its vectors go by reference: a call from the AVX2 clone
// of gatherTurned into a copy built without AVX would otherwise disagree on
// where 32-byte vectors are passed (it did, in builds that do not inline).
__attribute__((always_inline)) inline TurnedLanes addLanes(const TurnedLanes& a, const TurnedLanes& b, const ULanes& h)
{
    TurnedLanes r;
    r.fu = (Lanes)((ULanes)a.fu + ((ULanes)b.fu ^ 0x80000000u));
    r.fv = (Lanes)((ULanes)a.fv + ((ULanes)b.fv ^ 0x80000000u));
    // A true compare is all ones, -1.
    r.offset = a.offset + b.offset + ((ULanes)(b.fu > r.fu) & h) - (ULanes)(b.fv > r.fv);
    return r;
}

// Tile colours of n pixels of a turned row from (u, v).
__attribute__((target_clones("avx2", "default"))) void gatherTurned(const TurnedPlan& p, int64_t u, int64_t v,
                                                                    int32_t n, uint8_t* raw)
{
    TurnedLanes first;
    first.fu = (Lanes){} + (int32_t)((uint32_t)u ^ 0x80000000u);
    first.fv = (Lanes){} + (int32_t)((uint32_t)v ^ 0x80000000u);
    first.offset = (ULanes){} + ((uint32_t)(u >> 32) * p.h + (uint32_t)(v >> 32));
    // Copies: the bytes stored could otherwise be the plan's.
    const TurnedLanes step = p.step;
    const uint8_t* const pixels = p.pixels;
    const ULanes h = (ULanes){} + p.h;
    TurnedLanes l = addLanes(first, p.lane, h);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const ULanes offset = l.offset;
        // The offsets read two at a time and the eight colours put together
        // in a register, written with one store.
        uint64_t pair[4];
        std::memcpy(pair, &offset, sizeof pair);
        uint64_t colours = 0;
        for (int j = 0; j < 4; j++)
            colours |= (uint64_t)pixels[(uint32_t)pair[j]] << (16 * j) | (uint64_t)pixels[pair[j] >> 32]
                                                                             << (16 * j + 8);
        std::memcpy(raw + i, &colours, 8);
        l = addLanes(l, step, h);
    }
    // Lanes past the row's end lie outside the tile and are not read.
    for (int j = 0; i + j < n; j++)
        raw[i + j] = pixels[l.offset[j]];
}
#endif

#ifdef KAF_SPRITE_SSE
// Turned draws at 1:1 or magnified (both steps along a row at most one tile
// pixel): sixteen neighbouring pixels of a row lie within sixteen neighbouring
// positions along the tile axis that a row steps along most (the major axis)
// and on a few lines across it. The tile is copied with its lines along the
// major axis, padded so that sixteen bytes can be read at any position of a
// line; each block of sixteen pixels then reads each of its lines once and
// picks its pixels out of it with a byte shuffle.
//
// Within a block that starts at the 32.32 coordinate a (fraction f), pixel i
// lies at whole part floor(a) + hi_i + carry_i, where i * step = hi_i + lo_i
// (lo_i the fraction) and carry_i = (f + lo_i >= 1), that is f > ~lo_i as
// 32-bit unsigned numbers: one compare against a threshold made per draw.
class TurnedBlocks {
public:
    // Ready for the draw when it suits.
    bool prepare(const Mapping& m)
    {
        ready_ = false;
        if (gSpriteSimd < SpriteSimd::kSsse3 || m.dux == 0 || std::abs(m.dux) > kOne || std::abs(m.dvx) > kOne)
            return false;
        const int64_t area = int64_t(m.w) * m.h;
        const int64_t box = int64_t(m.x1 - m.x0 + 1) * (m.y1 - m.y0 + 1);
        if (area > kMaxArea || area > 2 * box)
            return false;  // the copy would cost more than the draw saves
        majorU_ = std::abs(m.dux) >= std::abs(m.dvx);
        const int32_t nLines = majorU_ ? m.h : m.w, nPositions = majorU_ ? m.w : m.h;
        stride_ = 16 + (nPositions + 15) / 16 * 16 + 16;
        // A line more on either side: a block reads the lines its pixels
        // could lie on, which may be one beyond the tile.
        const size_t size = (size_t)(nLines + 2) * stride_;
        if (copy().size() < size)
            copy().resize(size);
        uint8_t* const lines = copy().data() + stride_;
        if (!majorU_) {
            for (int32_t u = 0; u < m.w; u++)
                std::memcpy(lines + (size_t)u * stride_ + 16, m.pixels + (size_t)u * m.h, m.h);
        } else if (m.h >= 16) {
            for (int32_t rs = 0; rs < m.h; rs += 16) {
                const int32_t first = std::min(rs, m.h - 16);
                transposeStrip(m.pixels, m.h, 0, m.w, first, lines + (size_t)first * stride_ + 16, stride_);
            }
        } else {
            for (int32_t u = 0; u < m.w; u++)
                for (int32_t v = 0; v < m.h; v++)
                    lines[(size_t)v * stride_ + 16 + u] = m.pixels[(size_t)u * m.h + v];
        }
        position_ = Axis(majorU_ ? m.dux : m.dvx);
        line_ = Axis(majorU_ ? m.dvx : m.dux);
        ready_ = true;
        return true;
    }

    bool ready() const { return ready_; }

    // What a run of blocks does with its colours: stores them in a line, or
    // writes them to the screen, over all of it or where they are not 255.
    enum class Out { kLine, kOpaque, kKeyed };

    // n >= 16 pixels of a row whose first pixel lies at (u, v), all of them
    // inside the tile, and where their colours go.
    struct Piece {
        int64_t u, v;
        uint8_t* to;
        int32_t n;
    };

    // The colours of each piece into its to[0..n), as O says.
    template <Out O>
    void run(const Piece* pieces, int32_t count) const;

private:
    static constexpr int64_t kMaxArea = 1 << 20;

    // The copy, kept from draw to draw.
    static std::vector<uint8_t>& copy()
    {
        static std::vector<uint8_t> lines;
        return lines;
    }

    // Sixteen pixels' steps along one axis.
    struct Axis {
        alignas(16) int32_t threshold[16];  // ~lo_i, biased by 2^31 for signed compares
        alignas(16) int8_t whole[16];       // hi_i - base
        int32_t base;                       // hi of the block's lowest pixel (0 or hi_15)
        int32_t span;                       // lines a block can touch, from base on
        int64_t step;

        Axis() = default;
        explicit Axis(int64_t step) : step(step)
        {
            const int32_t last = (int32_t)((15 * step) >> 32);
            base = step < 0 ? last : 0;
            span = step < 0 ? 1 - last : 1 + last + ((uint32_t)(15 * step) != 0);
            for (int i = 0; i < 16; i++) {
                threshold[i] = (int32_t)(~(uint32_t)(i * step) ^ 0x80000000u);
                whole[i] = (int8_t)(((i * step) >> 32) - base);
            }
        }
    };

    template <Out O, int Span>
    static void runBlocks(const TurnedBlocks& b, const Piece* pieces, int32_t count);
    template <Out O, int Span>
    static void runBlocksSsse3(const TurnedBlocks& b, const Piece* pieces, int32_t count);
    template <Out O, int Span>
    static void runBlocksAvx2(const TurnedBlocks& b, const Piece* pieces, int32_t count);
    template <Out O, int Span>
    void runSpan(const Piece* pieces, int32_t count) const;

    bool ready_ = false;
    bool majorU_ = true;
    int32_t stride_ = 0;
    Axis position_, line_;
};

// The sixteen relative whole parts of one axis as bytes.
__attribute__((target("ssse3"), always_inline)) inline __m128i blockWholes(const __m128i* threshold, __m128i whole,
                                                                           uint32_t fraction)
{
    const __m128i f = _mm_set1_epi32((int32_t)(fraction ^ 0x80000000u));
    const __m128i c0 = _mm_cmpgt_epi32(f, _mm_load_si128(threshold));
    const __m128i c1 = _mm_cmpgt_epi32(f, _mm_load_si128(threshold + 1));
    const __m128i c2 = _mm_cmpgt_epi32(f, _mm_load_si128(threshold + 2));
    const __m128i c3 = _mm_cmpgt_epi32(f, _mm_load_si128(threshold + 3));
    const __m128i carry = _mm_packs_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
    return _mm_sub_epi8(whole, carry);
}

// r in every byte of kLineNumbers[r], to find a line's pixels.
struct LineNumbers {
    alignas(16) uint8_t r[16][16];
    constexpr LineNumbers() : r()
    {
        for (int i = 0; i < 16; i++)
            for (int j = 0; j < 16; j++)
                r[i][j] = (uint8_t)i;
    }
};
constexpr LineNumbers kLineNumbers;

// The colours of a block from its lines, Span of them (0: span lines, not
// known when compiled): each line's picks replace the ones before wherever a
// pixel lies on that line or beyond, so each pixel ends with its own line's.
// The choice is written as a vector ?: so that it becomes one blend where
// the instructions allow it.
template <int Span>
__attribute__((target("ssse3"), always_inline)) inline __m128i pickLines(const uint8_t* src, int64_t stride,
                                                                         int32_t span, __m128i position, __m128i line)
{
    Bytes16 out = (Bytes16)_mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)src), position);
    const int32_t n = Span ? Span : span;
    for (int32_t r = 1; r < n; r++) {
        src += stride;
        const Bytes16 picked = (Bytes16)_mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)src), position);
        const Bytes16 on = (Bytes16)line >= (Bytes16)_mm_load_si128((const __m128i*)kLineNumbers.r[r]);
        out = on ? picked : out;
    }
    return (__m128i)out;
}

template <TurnedBlocks::Out O, int Span>
__attribute__((target("ssse3"), always_inline)) inline void TurnedBlocks::runBlocks(const TurnedBlocks& b,
                                                                                    const Piece* pieces, int32_t count)
{
    const Axis& along = b.position_;
    const Axis& across = b.line_;
    const __m128i alongWhole = _mm_load_si128((const __m128i*)along.whole);
    const __m128i acrossWhole = _mm_load_si128((const __m128i*)across.whole);
    const __m128i clear = _mm_set1_epi8((char)255);
    const int64_t stride = b.stride_;
    const uint8_t* const lines = copy().data() + stride + 16 + across.base * stride + along.base;
    const int64_t alongStep = 16 * along.step, acrossStep = 16 * across.step;
    for (const Piece* piece = pieces; piece < pieces + count; piece++) {
        int64_t p = b.majorU_ ? piece->u : piece->v, l = b.majorU_ ? piece->v : piece->u;
        const int32_t n = piece->n;

        for (int32_t at = 0;; at += 16, p += alongStep, l += acrossStep) {
            // The last block ends with the row, overlapping the one before
            // (a pixel written twice comes out the same).
            if (at > n - 16) {
                if (at >= n)
                    break;
                p -= (at - (n - 16)) * along.step;
                l -= (at - (n - 16)) * across.step;
                at = n - 16;
            }
            const __m128i position = blockWholes((const __m128i*)along.threshold, alongWhole, (uint32_t)p);
            const __m128i line = blockWholes((const __m128i*)across.threshold, acrossWhole, (uint32_t)l);
            // The block's lines, numbered from floor(l) + base.
            const uint8_t* src = lines + (l >> 32) * stride + (p >> 32);
            const __m128i colours = pickLines<Span>(src, stride, across.span, position, line);
            __m128i* const d = (__m128i*)(piece->to + at);
            if constexpr (O == Out::kKeyed) {
                const Bytes16 keep = (Bytes16)colours == (Bytes16)clear;
                _mm_storeu_si128(d, (__m128i)(keep ? (Bytes16)_mm_loadu_si128(d) : (Bytes16)colours));
            } else {
                _mm_storeu_si128(d, colours);
            }
        }
    }
}

// runBlocks built for SSSE3 and for AVX2 (the same instructions, in the
// encoding that spares register copies).
template <TurnedBlocks::Out O, int Span>
__attribute__((target("ssse3"))) void TurnedBlocks::runBlocksSsse3(const TurnedBlocks& b, const Piece* pieces,
                                                                   int32_t count)
{
    runBlocks<O, Span>(b, pieces, count);
}

template <TurnedBlocks::Out O, int Span>
__attribute__((target("avx2"))) void TurnedBlocks::runBlocksAvx2(const TurnedBlocks& b, const Piece* pieces,
                                                                 int32_t count)
{
    runBlocks<O, Span>(b, pieces, count);
}

template <TurnedBlocks::Out O, int Span>
void TurnedBlocks::runSpan(const Piece* pieces, int32_t count) const
{
    if (gSpriteSimd >= SpriteSimd::kAvx2)
        runBlocksAvx2<O, Span>(*this, pieces, count);
    else
        runBlocksSsse3<O, Span>(*this, pieces, count);
}

template <TurnedBlocks::Out O>
void TurnedBlocks::run(const Piece* pieces, int32_t count) const
{
    switch (line_.span) {
    case 1: runSpan<O, 1>(pieces, count); break;
    case 2: runSpan<O, 2>(pieces, count); break;
    case 3: runSpan<O, 3>(pieces, count); break;
    case 4: runSpan<O, 4>(pieces, count); break;
    case 5: runSpan<O, 5>(pieces, count); break;
    case 6: runSpan<O, 6>(pieces, count); break;
    case 7: runSpan<O, 7>(pieces, count); break;
    case 8: runSpan<O, 8>(pieces, count); break;
    default: runSpan<O, 0>(pieces, count); break;
    }
}
#endif

// Tile colours of the pixels along a row.
class RowGather {
public:
    explicit RowGather(const Mapping& m)
        : m_(m)
#ifdef KAF_SPRITE_SSE
          ,
          plan_(m)
#endif
    {
#ifdef KAF_SPRITE_SSE
        blocks_.prepare(m);
#endif
    }

    // n pixels from (u, v), in raw or, at a quarter turn at 1:1, in the tile.
    const uint8_t* gather(int64_t u, int64_t v, int32_t n, uint8_t* raw) const
    {
        const uint8_t* const pixels = m_.pixels;
        const int64_t h = m_.h, dux = m_.dux, dvx = m_.dvx;
        if (dux == 0) {
            // A quarter turn: the row runs along one tile column, and at 1:1
            // is a piece of it.
            const uint8_t* const column = pixels + (u >> 32) * h;
            if (dvx == kOne)
                return column + (v >> 32);
            for (int32_t i = 0; i < n; i++, v += dvx)
                raw[i] = column[v >> 32];
            return raw;
        }
#ifdef KAF_SPRITE_SSE
        if (blocks_.ready() && n >= 16) {
            const TurnedBlocks::Piece piece = {u, v, raw, n};
            blocks_.run<TurnedBlocks::Out::kLine>(&piece, 1);
            return raw;
        }
        if (gSpriteSimd >= SpriteSimd::kSse2) {
            gatherTurned(plan_, u, v, n, raw);
            return raw;
        }
#endif
        for (int32_t i = 0; i < n; i++, u += dux, v += dvx)
            raw[i] = pixels[(u >> 32) * h + (v >> 32)];
        return raw;
    }

#ifdef KAF_SPRITE_SSE
    // The blocks of this draw, or null when it does not suit them.
    const TurnedBlocks* blocks() const
    {
        return blocks_.ready() ? &blocks_ : nullptr;
    }
#endif

private:
    const Mapping& m_;
#ifdef KAF_SPRITE_SSE
    TurnedPlan plan_;
    TurnedBlocks blocks_;
#endif
};

// Each row's run inside the tile: pixels x0 + lo .. x0 + lo + n - 1 of row y.
struct RowSpan {
    int32_t y, lo, n;
};

// The runs of every row of a turned draw that has any, found exactly, in one
// pass of the trackers (kept apart from the drawing, which needs many
// registers of its own).
int32_t findRowSpans(const Mapping& m, RowSpan* spans)
{
    const StepRange alongU(m.dux, int64_t(m.w) * kOne), alongV(m.dvx, int64_t(m.h) * kOne);
    StepTracker spanU(alongU, m.u0, m.duy), spanV(alongV, m.v0, m.dvy);
    const int64_t width = m.x1 - m.x0 + 1;
    int32_t count = 0;
    for (int32_t y = m.y0; y <= m.y1; y++, spanU.next(), spanV.next()) {
        int64_t lo, hi, lo2, hi2;
        spanU.find(&lo, &hi);
        spanV.find(&lo2, &hi2);
        lo = std::max({lo, lo2, int64_t(0)});
        hi = std::min({hi, hi2, width});
        if (lo < hi)
            spans[count++] = {y, (int32_t)lo, (int32_t)(hi - lo)};
    }
    return count;
}

// Any other angle: row by row, each row's run inside the tile found exactly.
template <Blend B, Key K>
void drawRows(uint8_t* page, const Mapping& m, const Pixel& px)
{
    RowSpan spans[1200];
    const int32_t nSpans = findRowSpans(m, spans);
    const RowGather rows(m);
#ifdef KAF_SPRITE_SSE
    // Unshaded solid draws go from the blocks straight to the screen, all
    // their rows in one call once their pieces are known (the rows are apart,
    // so their order does not matter).
    const TurnedBlocks* const direct = B == kSolid && K != kKeyMask && !px.row ? rows.blocks() : nullptr;
    TurnedBlocks::Piece pieces[1200];
    int32_t nPieces = 0;
#endif
    Lines lines;
    for (const RowSpan* span = spans; span < spans + nSpans; span++) {
        const int32_t y = span->y;
        const int64_t uRow = m.u0 + int64_t(y - m.y0) * m.duy + span->lo * m.dux;
        const int64_t vRow = m.v0 + int64_t(y - m.y0) * m.dvy + span->lo * m.dvx;
        uint8_t* const d = page + ylookup[y] + m.x0 + span->lo;
#ifdef KAF_SPRITE_SSE
        if constexpr (B == kSolid && K != kKeyMask) {
            if (direct && span->n >= 16) {
                pieces[nPieces++] = {uRow, vRow, d, span->n};
                continue;
            }
        }
#endif
        for (int32_t k = 0; k < span->n; k += kLine) {
            const int32_t n = std::min(kLine, span->n - k);
            const uint8_t* raw = rows.gather(uRow + k * m.dux, vRow + k * m.dvx, n, lines.raw);
            const Shaded line = shadeLine<K>(raw, n, px.row, lines);
            writeLine<B, K>(d + k, line, n, px.table, lines);
        }
    }
#ifdef KAF_SPRITE_SSE
    if constexpr (B == kSolid && K != kKeyMask) {
        if (nPieces)
            direct->run<K == kOpaque ? TurnedBlocks::Out::kOpaque : TurnedBlocks::Out::kKeyed>(pieces, nPieces);
    }
#endif
}

template <Blend B, Key K>
void drawMapped(uint8_t* page, const Mapping& m, const Pixel& px)
{
    if (m.duy == 0 && m.dvx == 0)
        drawUnturned<B, K>(page, m, px);
    else
        drawRows<B, K>(page, m, px);
}

template <Blend B>
void drawBlend(uint8_t* page, const Mapping& m, const Pixel& px, bool keyed)
{
    if (!keyed)
        drawMapped<B, kOpaque>(page, m, px);
    else if (px.row)
        drawMapped<B, kKeyMask>(page, m, px);
    else
        drawMapped<B, kKeyColour>(page, m, px);
}

}  // namespace

void rotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
                  uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2)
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
        return;

    const uint8_t* table = palookup[dapalnum] ? palookup[dapalnum] : palookup[0];
    Pixel pixel;
    pixel.row = table ? table + getpalookup(0, dashade) * 256 : nullptr;
    if (pixel.row && std::memcmp(pixel.row, gEngine.identityRow, 256) == 0)
        pixel.row = nullptr;  // a row that changes nothing is skipped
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
