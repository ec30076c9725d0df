#include "mkdemo/tiles.h"

#include <algorithm>
#include <cmath>

#include "mkdemo/glyphs.h"
#include "mkdemo/image.h"
#include "mkdemo/noise.h"
#include "mkdemo/weapons.h"

namespace demo {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kOriginX = 160, kOriginY = 199;  // the animations' default origin

struct Builder {
    const Palette& pal;
    Quantizer q;
    TileSet set;

    explicit Builder(const Palette& p) : pal(p), q(p)
    {
        set.tiles.resize(kTileCountUsed);
        set.names.resize(kTileCountUsed);
    }

    void put(int number, const Indexed& picture, int xoffset, int yoffset, const std::string& name, int32_t anim = 0)
    {
        artwriter::Tile t = artwriter::tileFromRows(picture.width, picture.height, picture.pixels.data(), anim);
        t.picanm |= artwriter::picanmWord(0, 0, std::clamp(xoffset, -128, 127), std::clamp(yoffset, -128, 127), 0, 0);
        set.tiles[number] = t;
        set.names[number] = name;
    }

    // A weapon pose rendered where it sits in the 320 x 200 view, with its
    // hot spot on the view's default origin: every pose drawn at the origin
    // lines up with the others.
    void weapon(int number, const Scene& scene, const std::string& name)
    {
        const int x0 = 0, y0 = 0;
        Indexed picture = quantize(renderScene(scene, Camera{}, x0, y0, 320, 200), q, 8);
        outline(picture);
        int dx, dy;
        const Indexed cut = crop(picture, &dx, &dy);
        const int left = x0 + dx, top = y0 + dy;
        put(number, cut, kOriginX - left - cut.width / 2, kOriginY - top - cut.height / 2, name);
    }

    // A small object rendered about the view's centre, its hot spot in the middle.
    void centred(int number, const Scene& scene, int size, const std::string& name, int32_t anim = 0)
    {
        Indexed picture = quantize(renderScene(scene, Camera{}, 160 - size / 2, 100 - size / 2, size, size), q, 8);
        outline(picture);
        int dx, dy;
        const Indexed cut = crop(picture, &dx, &dy);
        // keep the object's centre as the hot spot
        put(number, cut, size / 2 - dx - cut.width / 2, size / 2 - dy - cut.height / 2, name, anim);
    }
};

int32_t animation(int frames, int kind, int speed)
{
    return artwriter::picanmWord(frames, kind, 0, 0, speed, 0);
}
constexpr int kOscillate = 1, kForward = 2, kBackward = 3;

// Fire colours by heat, 0 (none) to 1 (white core).
Colour heatColour(float heat)
{
    const Colour stops[5] = {{120, 10, 0}, {230, 80, 0}, {255, 170, 20}, {255, 235, 120}, {255, 255, 240}};
    const float t = std::clamp(heat, 0.0f, 1.0f) * 4;
    const int i = std::min(int(t), 3);
    return mix(stops[i], stops[i + 1], t - i);
}

Image muzzleFlash(int size, int spikes, uint32_t seed, float spread)
{
    Image image(size, size);
    Random random(seed);
    std::vector<float> lengths(spikes);
    for (float& l : lengths)
        l = 0.55f + 0.45f * random.unit();
    const float phase = random.unit() * 2 * kPi;
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float dx = (x - c) / c, dy = (y - c) / c * spread;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx) + phase;
            const float sector = a / (2 * kPi) * spikes;
            const int k = ((int(std::floor(sector)) % spikes) + spikes) % spikes;
            const float within = sector - std::floor(sector);
            const float spike = std::pow(std::fabs(std::cos(within * kPi - kPi / 2)), 6.0f);
            const float reach = 0.3f + lengths[k] * 0.7f * spike + 0.08f * fbm(x * 0.3f, y * 0.3f, seed);
            float heat = 1.0f - r / reach;
            heat = heat * 1.25f + (fbm(x * 0.25f, y * 0.25f, seed + 7) - 0.5f) * 0.35f;
            if (heat <= 0.08f)
                continue;
            image.set(x, y, heatColour(heat));
        }
    return image;
}

Image smokePuff(int size, float growth, uint32_t seed)
{
    Image image(size, size);
    const float c = (size - 1) / 2.0f;
    const float radius = c * (0.45f + 0.55f * growth);
    const float thin = 0.15f + growth * 0.35f;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float dx = (x - c) / radius, dy = (y - c) / radius;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float n = fbm(x * 0.12f + growth * 3, y * 0.12f - growth * 5, seed);
            const float density = (1.0f - r) + (n - 0.5f) * 1.1f - thin;
            if (density <= 0)
                continue;
            // lit from the upper left
            const float light = std::clamp(0.75f - 0.35f * (dx + dy) * 0.5f + (n - 0.5f) * 0.6f, 0.3f, 1.0f);
            const float v = 90 + 150 * light * (1 - growth * 0.3f);
            image.set(x, y, Colour{v, v, v * 1.03f});
        }
    return image;
}

Image spark(int size, uint32_t seed)
{
    Image image(size, size);
    Random random(seed);
    const float c = (size - 1) / 2.0f;
    for (int i = 0; i < 6; i++) {
        const float a = random.unit() * 2 * kPi, l = c * (0.4f + 0.6f * random.unit());
        for (float t = 0; t <= l; t += 0.5f) {
            const float heat = 1.0f - t / l * 0.8f;
            image.set(int(std::lround(c + std::cos(a) * t)), int(std::lround(c + std::sin(a) * t)), heatColour(heat));
        }
    }
    for (int y = -1; y <= 1; y++)
        for (int x = -1; x <= 1; x++)
            image.set(int(c) + x, int(c) + y, heatColour(1.0f));
    return image;
}

// An ammunition counter digit: the typeface doubled, lit amber, bevelled.
Indexed digit(const Quantizer& q, char ch)
{
    const GlyphShape g = glyphShape(ch);
    const int w = g.width * 2, h = kGlyphAscent * 2;
    Image image(w + 2, h + 2);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (g.rows[y / 2][x / 2] != '#')
                continue;
            const float t = float(y) / (h - 1);
            Colour c = mix(Colour{255, 236, 140}, Colour{214, 120, 10}, t);
            const bool edgeTop = y == 0 || g.rows[(y - 1) / 2][x / 2] != '#';
            if (edgeTop && y % 2 == 0)
                c = c * 1.15f;
            image.set(x + 1, y + 1, c);
        }
    Indexed out = quantize(image, q, 6);
    outline(out);
    return out;
}

Indexed crosshair(const Palette& pal)
{
    const int size = 15, c = 7;
    Indexed out{size, size, std::vector<uint8_t>(size * size, kTransparent)};
    const uint8_t green = closestColor(pal, 120, 255, 110);
    for (int i = 0; i < size; i++) {
        if (std::abs(i - c) < 3)
            continue;
        out.pixels[c * size + i] = green;
        out.pixels[i * size + c] = green;
    }
    out.pixels[c * size + c] = green;
    outline(out);
    return out;
}

Indexed scope(const Palette& pal)
{
    Indexed out{320, 200, std::vector<uint8_t>(320 * 200, kTransparent)};
    const uint8_t black = closestColor(pal, 0, 0, 0);
    const float inner = 88, ring = 96;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const float dx = x - 159.5f, dy = y - 99.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            uint8_t& p = out.pixels[y * 320 + x];
            if (r >= ring) {
                p = black;
            } else if (r >= inner) {
                // the tube's inner wall, lit from above
                const float t = (r - inner) / (ring - inner);
                const float light = 0.5f - 0.5f * dy / r;
                const int v = int(10 + 70 * light * (1 - t));
                p = closestColor(pal, v, v, v + 6);
            } else {
                const bool cross = (std::fabs(dx) < 0.6f || std::fabs(dy) < 0.6f) && r > 6;
                const bool post = std::fabs(dx) < 1.6f && dy > 30;
                bool dot = false;
                for (int k = 1; k <= 4; k++)
                    dot |= (std::fabs(std::fabs(dx) - 12 * k) < 1.1f && std::fabs(dy) < 1.1f) ||
                           (std::fabs(std::fabs(dy) - 12 * k) < 1.1f && std::fabs(dx) < 1.1f);
                if (cross || post || dot)
                    p = black;
            }
        }
    return out;
}

Indexed vignette(const Quantizer& q)
{
    Image image(320, 200);
    Random random(77);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const float dx = (x - 159.5f) / 160, dy = (y - 99.5f) / 100;
            const float r = std::sqrt(dx * dx * 0.8f + dy * dy);
            const float n = fbm(x * 0.05f, y * 0.05f, 5);
            const float edge = r + (n - 0.5f) * 0.5f;
            if (edge < 0.92f)
                continue;
            const float t = std::clamp((edge - 0.92f) * 2.5f, 0.0f, 1.0f);
            image.set(x, y, mix(Colour{200, 20, 10}, Colour{90, 0, 0}, t));
        }
    return quantize(image, q, 8);
}

}  // namespace

TileSet buildTiles(const Palette& pal)
{
    Builder b(pal);

    for (int i = 0; i < 10; i++) {
        const Indexed d = digit(b.q, char('0' + i));
        b.put(kTileDigit0 + i, d, 0, 0, "digit " + std::to_string(i));
    }
    b.put(kTileCrosshair, crosshair(pal), 0, 0, "crosshair");

    PistolPose ready;
    b.weapon(kTilePistol, pistolScene(ready), "pistol ready");
    PistolPose fire;
    fire.recoil = 1;
    fire.slideBack = 1;
    b.weapon(kTilePistolFire, pistolScene(fire), "pistol recoil");
    PistolPose slide;
    slide.slideBack = 1;
    b.weapon(kTilePistolSlide, pistolScene(slide), "pistol slide back");
    PistolPose low;
    low.raise = 0.5f;
    b.weapon(kTilePistolLow, pistolScene(low), "pistol half raised");
    PistolPose tilt;
    tilt.tilt = 1;
    tilt.magazine = false;
    tilt.slideBack = 1;
    b.weapon(kTilePistolTilt, pistolScene(tilt), "pistol tilted, empty");
    tilt.magazine = true;
    b.weapon(kTilePistolTiltLoaded, pistolScene(tilt), "pistol tilted, loaded");
    for (int i = 0; i < 3; i++)
        b.centred(kTileMagHand + i, magazineHandScene(i / 2.0f, true), 180,
                  "left hand with magazine " + std::to_string(i + 1));
    b.centred(kTileEmptyHand, magazineHandScene(1.0f, false), 180, "left hand, empty");
    for (int i = 0; i < 4; i++)
        b.centred(kTileMagazine + i, magazineScene(i * kPi / 2), 90, "falling magazine " + std::to_string(i + 1),
                  i == 0 ? animation(3, kForward, 3) : 0);

    ShotgunPose gun;
    b.weapon(kTileShotgun, shotgunScene(gun), "shotgun ready");
    gun.recoil = 1;
    b.weapon(kTileShotgunFire, shotgunScene(gun), "shotgun recoil");
    gun.recoil = 0;
    gun.pump = 1;
    b.weapon(kTileShotgunPump, shotgunScene(gun), "shotgun pump back");
    gun.pump = 0.5f;
    b.weapon(kTileShotgunPumpHalf, shotgunScene(gun), "shotgun pump half");

    for (int i = 0; i < 3; i++) {
        Indexed f = quantize(muzzleFlash(40 + i * 4, 7, 11 + i, 1.0f), b.q, 6);
        b.put(kTileFlashSmall + i, f, 0, 0, "pistol flash " + std::to_string(i + 1),
              i == 0 ? animation(2, kOscillate, 2) : 0);
        Indexed big = quantize(muzzleFlash(72 + i * 10, 9, 31 + i, 1.25f), b.q, 6);
        b.put(kTileFlashBig + i, big, 0, 0, "shotgun blast " + std::to_string(i + 1));
    }
    for (int i = 0; i < 4; i++) {
        Indexed s = quantize(smokePuff(24 + i * 8, i / 3.0f, 91), b.q, 12);
        b.put(kTileSmoke + i, s, 0, 0, "smoke " + std::to_string(i + 1), i == 0 ? animation(3, kForward, 4) : 0);
    }
    for (int i = 0; i < 4; i++) {
        b.centred(kTileCase + i, caseScene(false, i * kPi / 4), 40, "brass case " + std::to_string(i + 1),
                  i == 0 ? animation(3, kForward, 2) : 0);
        b.centred(kTileShell + i, caseScene(true, i * kPi / 4), 64, "shotgun shell " + std::to_string(i + 1),
                  i == 3 ? animation(3, kBackward, 2) : 0);
    }

    b.put(kTileScope, scope(pal), 0, 0, "scope overlay");
    b.put(kTileVignette, vignette(b.q), 0, 0, "damage frame");
    for (int i = 0; i < 4; i++) {
        Indexed s = quantize(spark(15 + i * 2, 200 + i), b.q, 4);
        b.put(kTileSpark + i, s, 0, 0, "spark " + std::to_string(i + 1));
    }
    return b.set;
}

}  // namespace demo
