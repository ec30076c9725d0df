/*
 * Computes the background pictures pixel by pixel and dithers them to the palette. background
 * chooses the settings by number and calls one of two renderers: renderCorridor sends one ray per
 * pixel into a box and colours the surface it meets, while renderHills paints sky, sun, hill
 * ranges and trees over one another from back to front. The irregular parts come from seeded
 * noise, so the same number and quantizer give the same picture.
 */
#include "mkdemo/scenes.h"

#include <algorithm>
#include <cmath>

#include "mkdemo/noise.h"

namespace demo {

namespace {

float fractional(float v)
{
    // floor also rounds negative values down: -0.25 gives 0.75, so patterns run on across 0
    // without a seam.
    return v - std::floor(v);
}
float hash2(int x, int y, uint32_t seed)
{
    // Halfway between whole points the noise is the plain average of four lattice values, so
    // results gather around 0.5.
    return valueNoise(float(x) + 0.5f, float(y) + 0.5f, seed);
}

// Masonry: blocks of w x h in texture units, every other row shifted half a
// block; mortar joints dark, each block its own shade.
Colour masonry(float u, float v, float w, float h, Colour stone, Colour mortar, uint32_t seed)
{
    const float row = std::floor(v / h);
    const float shifted = u / w + (int(row) & 1) * 0.5f;
    const float fu = fractional(shifted), fv = fractional(v / h);
    // The distance to the nearest block edge, scaled back to texture units so that joints are
    // equally thick on all sides: 0.018 from each block, 0.036 together.
    const float joint = std::min(std::min(fu, 1 - fu) * w, std::min(fv, 1 - fv) * h);
    // The column and row numbers are the same all over a block, so it has a single tone, from 0.75
    // to 1.15.
    const float tone = 0.75f + 0.4f * hash2(int(std::floor(shifted)), int(row), seed);
    const float grain = 0.85f + 0.3f * fbm(u * 9, v * 9, seed + 3, 3);
    if (joint < 0.018f)
        return mortar * grain;
    // blocks catch light on their upper edge
    const float bevel = fv < 0.12f ? 1.15f : (fv > 0.9f ? 0.8f : 1.0f);
    return stone * (tone * grain * bevel);
}

// The viewer is at the origin and looks along z. y grows downwards, so floorY is positive and
// ceilingY negative.
struct Corridor {
    float halfWidth = 1.0f, floorY = 1.0f, ceilingY = -1.4f, length = 14.0f;
    bool openSky = false;
    Colour wall{150, 138, 118}, mortar{60, 54, 46}, floor{120, 110, 96}, ceiling{96, 70, 44};
    Colour light{255, 200, 140};
    Colour fog{24, 20, 18};
    float brickW = 0.55f, brickH = 0.27f;
    uint32_t seed = 1;
};

Colour skyColour(float x, float y, uint32_t seed);

// One ray through a box corridor lit by lamps along both walls.
Colour traceCorridor(const Corridor& c, float dx, float dy)
{
    // The ray is (dx, dy, 1) * t, so t is also the depth z, and the nearest plane ahead is the one
    // seen. With the default sizes, dx 0.5 and dy 0.1 reach the right wall at 2, the floor at 10
    // and the end at 14, so the wall wins. Surfaces are 0 right, 1 left, 2 floor, 3 ceiling, 4 far
    // end.
    float t = 1e9f;
    int surface = -1;
    auto plane = [&](float tt, int s) {
        if (tt > 0 && tt < t) {
            t = tt;
            surface = s;
        }
    };
    // The sign tests keep out planes behind the viewer and divisions by 0.
    if (dx > 0)
        plane(c.halfWidth / dx, 0);
    if (dx < 0)
        plane(-c.halfWidth / dx, 1);
    if (dy > 0)
        plane(c.floorY / dy, 2);
    if (dy < 0 && !c.openSky)
        plane(c.ceilingY / dy, 3);
    // Every ray can reach the end plane, so t never keeps its starting value.
    plane(c.length, 4);
    const float x = dx * t, y = dy * t, z = t;
    // Under an open sky ceilingY is the top of the walls, and rays that pass above it see the sky.
    // It is coloured by direction, not by the point hit, so it runs on unbroken behind the walls.
    if (dy < 0 && c.openSky && y < c.ceilingY)
        return skyColour(dx, dy, c.seed);
    Colour base;
    switch (surface) {
    case 0:
    // Walls are textured by depth and height; the shift of 0.3 keeps the left one from mirroring
    // the right.
    case 1: base = masonry(z + (surface ? 0.3f : 0), y, c.brickW, c.brickH, c.wall, c.mortar, c.seed); break;
    case 2: base = masonry(x + 7, z, 0.8f, 0.8f, c.floor, c.mortar, c.seed + 10); break;
    case 3: {
        // wooden beams across the ceiling
        const float beam = fractional(z / 1.6f);
        // A beam fills the first 18 percent of every 1.6 units. The noise is eight times finer
        // across than along the corridor, which stretches the grain lengthwise.
        base = beam < 0.18f ? c.ceiling * 0.6f : c.ceiling * (0.8f + 0.3f * fbm(x * 4, z * 0.5f, c.seed + 20, 3));
        break;
    }
    default: {
        // the far end: an arch opening on a bright yard
        const bool arch = std::fabs(x) < 0.55f && y > -0.35f - std::sqrt(std::max(0.0f, 0.3f - x * x)) * 0.9f;
        base = arch ? Colour{200, 210, 180} : masonry(x, y, c.brickW, c.brickH, c.wall, c.mortar, c.seed);
        // Returned without lamps or fog, since fog is at its full 0.85 at this depth and would
        // grey the yard.
        if (arch)
            return base;
        break;
    }
    }
    // lamps every 3 units on alternate walls, a little below the ceiling,
    // the first ahead of the viewer
    float lit = c.openSky ? 0.75f : 0.18f;
    for (int i = 0; i < 5; i++) {
        const float lz = 3.5f + i * 3.0f, lx = (i & 1) ? c.halfWidth - 0.1f : -c.halfWidth + 0.1f, ly = -0.6f;
        const float ddx = x - lx, ddy = y - ly, ddz = z - lz;
        // A lamp adds 1.1 at its own place and about 0.46 one unit away; the 1 in the divisor
        // keeps the sum finite.
        lit += 1.1f / (1.0f + (ddx * ddx + ddy * ddy + ddz * ddz) * 1.4f);
        // the lamp itself
        if (std::fabs(ddz) < 0.12f && std::fabs(ddy) < 0.16f && (surface == 0 || surface == 1) &&
            ((i & 1) == (surface == 0)))
            return Colour{255, 236, 180};
    }
    // The light acts as a filter: a component of 255 passes unchanged, 140 leaves 55 percent. The
    // limit of 1.6 holds back spots close to a lamp.
    Colour colour = base * std::min(lit, 1.6f) * c.light;
    // In a corridor 14 long, fog starts at depth 2, is half at 8.3 and stops at 0.85, so the end
    // wall stays visible.
    const float fogAmount = std::clamp((z - 2.0f) / (c.length * 0.9f), 0.0f, 0.85f);
    return mix(colour, c.fog, fogAmount);
}

Colour skyColour(float x, float y, uint32_t seed)
{
    // y < 0 above the horizon
    const float up = std::clamp(-y * 1.4f, 0.0f, 1.0f);
    Colour sky = mix(Colour{200, 220, 240}, Colour{60, 110, 200}, up);
    // y is scaled more than x, which makes the clouds wide and flat.
    const float clouds = fbm(x * 2.2f + 3, y * 6.0f, seed + 40, 5);
    const float cover = std::clamp((clouds - 0.5f) * 3.0f, 0.0f, 1.0f);
    return mix(sky, Colour{245, 245, 250} * (0.85f + 0.2f * clouds), cover * 0.85f);
}

Image renderCorridor(int w, int h, const Corridor& c)
{
    Image image(w, h);
    // Both directions are divided by the same focal length, so shapes are not stretched; dx
    // reaches about 0.83 at the side edges.
    const float focal = w * 0.6f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.set(x, y, traceCorridor(c, (x + 0.5f - w / 2.0f) / focal, (y + 0.5f - h / 2.0f) / focal));
    return image;
}

// sunX is a fraction of the picture's width and sunY of its height. night leaves out the clouds.
struct Hills {
    Colour skyTop{50, 100, 190}, skyLow{240, 200, 150}, sun{255, 240, 200};
    float sunX = 0.7f, sunY = 0.25f;
    Colour near{60, 110, 40}, far{130, 150, 170};
    bool night = false;
    uint32_t seed = 3;
};

// The top of hill range layer (0 farthest, 3 nearest) at x, in picture heights.
float ridge(const Hills& s, float x, int layer)
{
    // From the farthest range to the nearest, the mean top sinks from 0.46 to 0.58, the swing
    // shrinks from 0.175 to 0.125 either way, and the bumps get three times as dense.
    const float k = layer / 3.0f;
    return 0.46f + k * 0.12f +
           (fbm(x * (1.2f + layer * 0.8f) + layer * 11, layer * 3.0f, s.seed + layer, 4) - 0.5f) * (0.35f - k * 0.1f);
}

Image renderHills(int w, int h, const Hills& s)
{
    Image image(w, h);
    const float aspect = float(w) / h;
    for (int py = 0; py < h; py++)
        for (int px = 0; px < w; px++) {
            const float x = px / float(h), y = py / float(h);  // y 0 at the top, 1 at the bottom
            const float horizon = 0.62f;
            Colour c = mix(s.skyTop, s.skyLow, std::clamp(y / horizon, 0.0f, 1.0f));
            const float sx = x - s.sunX * aspect, sy = y - s.sunY;
            const float sd = std::sqrt(sx * sx + sy * sy);
            // The glow can lift components above 255; the quantizer clamps them later.
            c = c + s.sun * (0.35f * std::exp(-sd * 9.0f));
            if (sd < 0.045f)
                c = s.sun;
            if (!s.night) {
                const float cl = fbm(x * 3.0f, y * 9.0f, s.seed + 5, 5);
                // The second factor thins the clouds towards the ground: full down to y = 0.125,
                // none from 0.75.
                const float cover =
                    std::clamp((cl - 0.52f) * 3.5f, 0.0f, 1.0f) * std::clamp(1.2f - y * 1.6f, 0.0f, 1.0f);
                c = mix(c, Colour{250, 245, 240} * (0.8f + 0.3f * cl), cover * 0.8f);
            } else if (hash2(px, py, s.seed + 9) > 0.996f && y < horizon) {
                c = Colour{230, 230, 255};
            }
            // four ranges of hills, far to near
            for (int layer = 0; layer < 4; layer++) {
                const float top = ridge(s, x, layer);
                if (y < top)
                    continue;
                const Colour ground = mix(s.far, s.near, layer / 3.0f);
                // The ground darkens with the distance below its own ridge, which sets each range
                // off from the one behind.
                const float shade = 0.85f + 0.3f * fbm(x * 14, y * 14, s.seed + 30 + layer, 3) - (y - top) * 0.6f;
                c = ground * std::clamp(shade, 0.4f, 1.2f);
            }
            // trees on the two nearest ridges
            for (int layer = 2; layer < 4; layer++) {
                // The ridge is cut into cells a seventh of the picture height wide, with at most
                // one tree each; tx is the position across the cell.
                const float cell = x * 7.0f + layer * 0.37f;
                const float ci = std::floor(cell), tx = cell - ci;
                if (hash2(int(ci), layer, s.seed + 50) < 0.45f)
                    continue;
                const float k = layer / 3.0f;
                // The ridge is sampled once per cell, so a tree stands level instead of following
                // the slope.
                const float top = ridge(s, (ci + 0.5f) / 7.0f, layer);
                const float treeH = 0.05f + 0.05f * hash2(int(ci), layer, s.seed + 60);
                // A triangle, in cell widths: 0.22 at the foot, 0.11 at half height, 0 at the tip.
                // Below the foot the formula would go on widening, so the height is tested too.
                const float halfWidth = 0.22f * (1.0f - (top + 0.01f - y) / treeH);
                if (y > top + 0.01f || y < top + 0.01f - treeH || std::fabs(tx - 0.5f) > halfWidth)
                    continue;
                c = s.near * (0.45f + 0.25f * k) * (tx < 0.5f ? 1.15f : 0.85f);
            }
            image.set(px, py, c);
        }
    return image;
}

}  // namespace

// Numbers outside 0 to 4 all give the last picture, and the sizes differ between pictures.
// Settings not assigned here keep their struct defaults.
Indexed background(int n, const Quantizer& q)
{
    switch (n) {
    case 0: {
        Corridor c;
        return quantize(renderCorridor(320, 200, c), q, 10);
    }
    case 1: {
        Corridor yard;
        yard.openSky = true;
        yard.halfWidth = 2.2f;
        yard.floorY = 1.2f;
        yard.ceilingY = -2.5f;
        yard.length = 18;
        yard.wall = {210, 190, 160};
        yard.floor = {150, 150, 140};
        yard.light = {255, 250, 235};
        yard.fog = {190, 200, 210};
        yard.brickW = 0.9f;
        yard.brickH = 0.45f;
        yard.seed = 7;
        return quantize(renderCorridor(640, 480, yard), q, 10);
    }
    case 2: {
        Hills hills;
        return quantize(renderHills(320, 200, hills), q, 10);
    }
    case 3: {
        Corridor sewer;
        sewer.wall = {150, 70, 48};
        sewer.mortar = {50, 40, 34};
        sewer.floor = {70, 90, 60};
        sewer.ceiling = {70, 60, 50};
        sewer.light = {190, 230, 170};
        sewer.fog = {10, 18, 12};
        sewer.brickW = 0.3f;
        sewer.brickH = 0.14f;
        sewer.seed = 9;
        return quantize(renderCorridor(640, 480, sewer), q, 10);
    }
    case 4: {
        Hills night;
        night.skyTop = {6, 8, 30};
        night.skyLow = {40, 50, 100};
        night.sun = {230, 230, 210};
        night.sunX = 0.25f;
        night.sunY = 0.2f;
        night.near = {20, 40, 30};
        night.far = {40, 50, 80};
        night.night = true;
        night.seed = 13;
        return quantize(renderHills(320, 200, night), q, 10);
    }
    default: {
        Hills dusk;
        dusk.skyTop = {90, 60, 140};
        dusk.skyLow = {250, 140, 80};
        dusk.sunX = 0.5f;
        // This low, the sun is near the mean ridge heights, so the hills painted after it can
        // cover it and leave mainly its glow.
        dusk.sunY = 0.55f;
        dusk.seed = 17;
        return quantize(renderHills(200, 150, dusk), q, 10);
    }
    }
}

}  // namespace demo
