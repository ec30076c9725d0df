#include "mkdemo/tiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>

#include "mkdemo/glyphs.h"
#include "mkdemo/image.h"
#include "mkdemo/noise.h"
#include "mkdemo/weapons.h"

namespace demo {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr int kOriginX = 160, kOriginY = 199;  // the animations' default origin

struct Builder {
    const Palette& pal;
    Quantizer q;
    TileSet set;

    explicit Builder(const Palette& p) : pal(p), q(p)
    {
        set.tiles.resize(kTileCountUsed);
        set.names.resize(kTileCountUsed);
        set.sources.resize(3);
    }

    // Keeps the picture a tile is made from in source slot n (each slot has
    // one job, so the jobs need no lock).
    const Image& source(size_t n, const char* file, int tile, const Image& image)
    {
        SourcePicture& s = set.sources[n];
        s.file = file;
        s.tile = tile;
        s.width = image.width;
        s.height = image.height;
        for (size_t i = 0; i < image.rgb.size(); i++) {
            const Colour c = image.rgb[i];
            // The kit rounds its colours this way everywhere (never below 0
            // here), and the demo's bytes depend on it.
            for (float v : {c.r, c.g, c.b})
                s.rgba.push_back(uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f));  // NOLINT(bugprone-incorrect-roundings)
            s.rgba.push_back(image.covered[i] ? 255 : 0);
        }
        return image;
    }

    void put(int number, const Indexed& picture, int xoffset, int yoffset, const std::string& name, int32_t anim = 0)
    {
        artwriter::Tile t = artwriter::tileFromRows(picture.width, picture.height, picture.pixels.data(), anim);
        // The offsets are merged into the word already in picanm, so anim must come with zero
        // offsets, as animation makes it. Values outside -128 to 127 are cut to the limit, and
        // such a tile no longer lines up with its origin.
        t.picanm |= artwriter::picanmWord(0, 0, std::clamp(xoffset, -128, 127), std::clamp(yoffset, -128, 127), 0, 0);
        set.tiles[number] = t;
        set.names[number] = name;
    }

    // A weapon pose rendered where it sits in the 320 x 200 view, with its
    // hot spot on the view's default origin: every pose drawn at the origin
    // lines up with the others.
    void weapon(int number, const Scene& scene, const std::string& name)
    {
        // A ray that misses costs as much as one that hits, so a coarse pass
        // (a ray for each block of 4 x 4 pixels) finds the box the weapon
        // lies in first; blocks of margin keep thin parts inside it.
        const Camera coarse{Camera{}.focal / 4, 40, 25};
        // Focal length, centre and window are all a quarter of the full view's, so a coarse ray
        // passes through the middle of its block: (x + 0.5 - 40) / 57.5 equals (4x + 2 - 160) /
        // 230.
        const Image blocks = renderScene(scene, coarse, 0, 0, 80, 50);
        // The box starts inside out, so the first covered block sets all four sides. If no block
        // is covered it stays that way, and the std::max calls below turn the negative size into a
        // 1 x 1 picture.
        int bx0 = 80, by0 = 50, bx1 = -1, by1 = -1;
        for (int y = 0; y < 50; y++)
            for (int x = 0; x < 80; x++)
                if (blocks.isCovered(x, y)) {
                    bx0 = std::min(bx0, x);
                    bx1 = std::max(bx1, x);
                    by0 = std::min(by0, y);
                    by1 = std::max(by1, y);
                }
        const int margin = 3;
        // With block columns 30 to 50 covered, the window runs from (30 - 3) * 4 = 108 up to, but
        // not including, (50 + 3 + 1) * 4 = 216.
        const int x0 = std::max(bx0 - margin, 0) * 4, y0 = std::max(by0 - margin, 0) * 4;
        const int x1 = std::min(bx1 + margin + 1, 80) * 4, y1 = std::min(by1 + margin + 1, 50) * 4;
        Indexed picture =
            quantize(renderScene(scene, Camera{}, x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)), q, 8);
        // Outlined before the crop, while the margin around the weapon still leaves room for the
        // outline.
        outline(picture);
        int dx, dy;
        const Indexed cut = crop(picture, &dx, &dy);
        const int left = x0 + dx, top = y0 + dy;
        // The offset leads from the tile's centre to the origin: left 108 and width 100 give 160 -
        // 108 - 50 = 2. To stay within the range put accepts, the centre has to lie between
        // columns 33 and 288 and no higher than row 72.
        put(number, cut, kOriginX - left - cut.width / 2, kOriginY - top - cut.height / 2, name);
    }

    // A small object rendered about the view's centre, its hot spot in the middle.
    void centred(int number, const Scene& scene, int size, const std::string& name, int32_t anim = 0)
    {
        Indexed picture = quantize(renderScene(scene, Camera{}, 160 - size / 2, 100 - size / 2, size, size), q, 8);
        outline(picture);
        int dx, dy;
        // With size 40, a crop that takes 10 columns off the left and keeps 16 gives an x offset
        // of 20 - 10 - 8 = 2, so frames cropped differently still turn about one point.
        const Indexed cut = crop(picture, &dx, &dy);
        // keep the object's centre as the hot spot
        put(number, cut, size / 2 - dx - cut.width / 2, size / 2 - dy - cut.height / 2, name, anim);
    }
};

// frames counts the tiles beyond the one that carries the word: a run of four passes 3, a run of
// eight 7.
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
    // The cap at 3 lets heat 1 blend the last two stops with weight 1 instead of reading past the
    // table. Heat 0.6 gives t 2.4, hence stops 2 and 3 with weight 0.4.
    const int i = std::min(int(t), 3);
    return mix(stops[i], stops[i + 1], t - i);
}

// A star of flame seen down the barrel; strength below 1 leaves a dying
// flash, redder and thinner.
Image muzzleFlash(int size, int spikes, uint32_t seed, float spread, float strength = 1)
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
            // A spread above 1 flattens the flash: at 1.25 it reaches only 0.8 of the height.
            const float dx = (x - c) / c, dy = (y - c) / c * spread;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx) + phase;
            const float sector = a / (2 * kPi) * spikes;
            // The angle can be negative and % keeps the sign, so spikes is added before the second
            // %: with 7 spikes, sector -2.3 gives -3 and then 4.
            const int k = ((int(std::floor(sector)) % spikes) + spikes) % spikes;
            const float within = sector - std::floor(sector);
            // This is 1 in the middle of a sector and 0 at its borders. The sixth power narrows
            // the spike: a quarter of the way in it has only reached 0.125.
            const float spike = std::pow(std::fabs(std::cos(within * kPi - kPi / 2)), 6.0f);
            const float reach = 0.3f + lengths[k] * 0.7f * spike + 0.08f * fbm(x * 0.3f, y * 0.3f, seed);
            float heat = 1.0f - r / reach;
            // Strength scales the heat before the cut-off below, so a weak flash loses its outer
            // parts as well as its brightness.
            heat = (heat * 1.25f + (fbm(x * 0.25f, y * 0.25f, seed + 7) - 0.5f) * 0.35f) * strength;
            if (heat <= 0.08f)
                continue;
            image.set(x, y, heatColour(heat));
        }
    return image;
}

// A puff lit from the upper left, growing and thinning with growth (0 to
// 1); its lumps keep their size in tile pixels whatever the puff's size, so
// a large puff drawn 1:1 shows as much detail as a small one. tint colours
// the grey (dust is brown).
Image smokePuff(int size, float growth, uint32_t seed, Colour tint = {255, 255, 255})
{
    Image image(size, size);
    const float c = (size - 1) / 2.0f;
    const float radius = c * (0.45f + 0.55f * growth);
    const float thin = 0.15f + growth * 0.35f;
    // The scale follows the square root of the size: 0.12 at size 32 and 0.06 at size 128, so a
    // tile four times as wide has lumps twice as wide.
    const float grain = 0.12f * std::sqrt(32.0f / size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float dx = (x - c) / radius, dy = (y - c) / radius;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Growth moves the sampling point, so frames made from one seed show the same noise
            // drifting instead of a fresh pattern each time.
            const float n = fbm(x * grain + growth * 3, y * grain - growth * 5, seed);
            // A pixel is either drawn or left out. The puff thins because thin rises from 0.15 to
            // 0.5 with growth and leaves fewer pixels above zero.
            const float density = (1.0f - r) + (n - 0.5f) * 1.1f - thin;
            if (density <= 0)
                continue;
            // lit from the upper left
            const float light = std::clamp(0.75f - 0.35f * (dx + dy) * 0.5f + (n - 0.5f) * 0.6f, 0.3f, 1.0f);
            const float v = 90 + 150 * light * (1 - growth * 0.3f);
            image.set(x, y, Colour{v, v, v * 1.03f} * tint);
        }
    return image;
}

// A burst of sparks age (0 to 1) after a hit: white-hot streaks flying
// out from the middle, leaving it and cooling as they go.
Image sparkBurst(int size, float age, uint32_t seed)
{
    Image image(size, size);
    Random random(seed);
    const float c = (size - 1) / 2.0f;
    for (int i = 0; i < 14; i++) {
        // Each spark takes three random draws whatever the age, so calls with one seed and rising
        // ages follow the same sparks outwards.
        const float a = random.unit() * 2 * kPi, reach = c * (0.55f + 0.45f * random.unit());
        // At age 0 a streak covers 0.075 to 0.3 of its reach, at age 1 the stretch from 0.85 to 1.
        const float head = reach * (0.3f + 0.7f * age), tail = head * (0.25f + 0.6f * age);
        const float sag = random.unit() * 0.25f * age * age;  // sparks fall as they fly
        for (float t = tail; t <= head; t += 0.5f) {
            // Hottest at the head. The lower limit of 1 on the length keeps a very short streak
            // from dividing by zero.
            const float heat = (1.0f - age * 0.75f) * (0.55f + 0.45f * (t - tail) / std::max(head - tail, 1.0f));
            image.set(int(std::lround(c + std::cos(a) * t)), int(std::lround(c + std::sin(a) * t + sag * t)),
                      heatColour(heat));
        }
    }
    if (age < 0.3f)
        for (int y = -1; y <= 1; y++)
            for (int x = -1; x <= 1; x++)
                image.set(int(c) + x, int(c) + y, heatColour(1.0f - age));
    return image;
}

// An ammunition counter digit: the typeface doubled, lit amber, bevelled.
Indexed digit(const Quantizer& q, char ch)
{
    const GlyphShape g = glyphShape(ch);
    const int w = g.width * 2, h = kGlyphAscent * 2;
    // The spare pixel on each side leaves room for the outline.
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

// A green crosshair whose arms leave a gap of the given half width.
Indexed crosshair(const Palette& pal, int gap)
{
    // The odd size gives the cross a true centre pixel. A gap of 2 makes c 7 and size 15, with
    // arms covering the distances 3 to 7 from the centre.
    const int arm = 5, c = gap + arm, size = 2 * c + 1;
    Indexed out{size, size, std::vector<uint8_t>(size * size, kTransparent)};
    const uint8_t green = closestColor(pal, 120, 255, 110);
    for (int i = 0; i < size; i++) {
        if (std::abs(i - c) <= gap)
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
            // The centre falls between pixels, so the nearest distances are -0.5 and 0.5 and the
            // test against 0.6 below draws lines two pixels wide.
            const float dx = x - 159.5f, dy = y - 99.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            uint8_t& p = out.pixels[y * 320 + x];
            if (r >= ring) {
                p = black;
            } else if (r >= inner) {
                // the tube's inner wall, lit from above
                const float t = (r - inner) / (ring - inner);
                // dy is negative above the centre, so light is 1 at the top of the tube and 0 at
                // the bottom. At the top, v falls from 80 at the inner edge to 10 at the ring.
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
            // The noise moves the border in and out, so it looks ragged instead of following a
            // clean ellipse. From 0.92 outwards the red darkens, reaching its deepest 0.4 further
            // on.
            const float edge = r + (n - 0.5f) * 0.5f;
            if (edge < 0.92f)
                continue;
            const float t = std::clamp((edge - 0.92f) * 2.5f, 0.0f, 1.0f);
            image.set(x, y, mix(Colour{200, 20, 10}, Colour{90, 0, 0}, t));
        }
    return quantize(image, q, 8);
}

// The warm light a shot throws on everything near: its middle covered, its
// rim stippled ever thinner, meant to be drawn at the second translucency
// level centred on the muzzle.
Indexed muzzleLight(const Quantizer& q)
{
    Image image(320, 200);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const float dx = x - 159.5f, dy = (y - 99.5f) * 1.2f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float cover = std::clamp((130.0f - r) / 40.0f, 0.0f, 1.0f);
            // cover is 1 up to radius 90 and falls to 0 at 130. The thresholds run from 0 to 15
            // sixteenths, so a cover of 0.5 draws 8 of 16 pixels; the test includes equality so
            // that a cover of 0 draws none.
            if (cover <= kBayer[y & 3][x & 3] / 16.0f)
                continue;
            image.set(x, y, mix(Colour{255, 236, 170}, Colour{255, 150, 60}, std::clamp(r / 150.0f, 0.0f, 1.0f)));
        }
    return quantize(image, q, 8);
}

// A small sway of a held weapon, one of count steps of a breath.
Nudge sway(int step, int count, float size)
{
    // Step count would equal step 0, so the steps close into a loop. The sideways shift swings
    // once in that time and the vertical one twice: with four steps and size 1, x is 0, 0.004, 0,
    // -0.004 and y is 0, 0.003, 0, 0.003.
    const float a = 2 * kPi * step / count;
    Nudge n;
    n.shift = Vec3{0.004f * size * std::sin(a), 0.003f * size * (1 - std::cos(2 * a)) * 0.5f, 0};
    n.yaw = 0.015f * size * std::sin(a);
    n.pitch = -0.012f * size * std::cos(a);
    return n;
}

// Lowering a weapon out of view swings it down and away to the right.
Nudge drop(float amount)
{
    Nudge n;
    n.shift = Vec3{0.05f * amount, 0.02f * amount, 0};
    n.yaw = 0.15f * amount;
    n.roll = 0.5f * amount;
    return n;
}

}  // namespace

TileSet buildTiles(const Palette& pal)
{
    Builder b(pal);
    // Every tile is drawn by a job of its own; the jobs share nothing but
    // the palette, so they run side by side and give the same bytes in any
    // order.
    std::vector<std::function<void()>> jobs;
    auto job = [&](std::function<void()> f) { jobs.push_back(std::move(f)); };
    auto pistol = [&](int number, PistolPose pose, const std::string& name) {
        job([&b, number, pose, name] { b.weapon(number, pistolScene(pose), name); });
    };
    auto shotgun = [&](int number, ShotgunPose pose, const std::string& name) {
        job([&b, number, pose, name] { b.weapon(number, shotgunScene(pose), name); });
    };

    for (int i = 0; i < 10; i++)
        job([&b, i] { b.put(kTileDigit0 + i, digit(b.q, char('0' + i)), 0, 0, "digit " + std::to_string(i)); });
    for (int i = 0; i < 3; i++)
        job([&b, &pal, i] {
            b.put(kTileCrosshair + i, crosshair(pal, 2 + i * 3), 0, 0, "crosshair " + std::to_string(i + 1));
        });

    PistolPose ready;
    pistol(kTilePistol, ready, "pistol ready");
    PistolPose fire;
    fire.recoil = 1;
    fire.slideBack = 1;
    pistol(kTilePistolFire, fire, "pistol recoil");
    PistolPose settle;
    settle.recoil = 0.4f;
    settle.slideBack = 0.35f;
    pistol(kTilePistolSettle, settle, "pistol settling");
    PistolPose slide;
    slide.slideBack = 1;
    pistol(kTilePistolSlide, slide, "pistol slide back");
    // rising into view: the half raised pose comes third
    const std::pair<int, float> rises[4] = {
        {kTilePistolRise, 0.92f}, {kTilePistolRise + 1, 0.72f}, {kTilePistolLow, 0.5f}, {kTilePistolRise + 2, 0.25f}};
    for (int i = 0; i < 4; i++) {
        PistolPose low;
        low.raise = rises[i].second;
        pistol(rises[i].first, low, "pistol rising " + std::to_string(i + 1));
    }
    for (int i = 0; i < 4; i++) {
        PistolPose idle;
        idle.nudge = sway(i, 4, 1);
        pistol(kTilePistolSway + i, idle, "pistol sway " + std::to_string(i + 1));
    }
    for (int i = 0; i < 3; i++) {
        PistolPose lowered;
        lowered.raise = 0.3f * (i + 1);
        lowered.nudge = drop(0.33f * (i + 1));
        pistol(kTilePistolDrop + i, lowered, "pistol lowered " + std::to_string(i + 1));
    }
    PistolPose tilt;
    tilt.tilt = 1;
    tilt.magazine = false;
    tilt.slideBack = 1;
    pistol(kTilePistolTilt, tilt, "pistol tilted, empty");
    tilt.magazine = true;
    pistol(kTilePistolTiltLoaded, tilt, "pistol tilted, loaded");
    for (int i = 0; i < 3; i++) {
        PistolPose in = tilt;
        in.magazineIn = i / 2.0f;
        pistol(kTilePistolMagIn + i, in, "magazine going in " + std::to_string(i + 1));
    }
    for (int i = 0; i < 2; i++) {
        PistolPose rack;
        // held up and turned in a little to work the slide
        rack.tilt = 0.2f;
        rack.nudge.shift = Vec3{-0.015f, -0.03f, 0.03f};
        rack.nudge.roll = 0.2f;
        rack.handOnSlide = true;
        rack.slideBack = 1 + i * 0.15f;
        pistol(kTilePistolRack + i, rack, i ? "racking the slide" : "left hand on the slide");
    }
    for (int i = 0; i < 3; i++)
        job([&b, i] {
            b.centred(kTileMagHand + i, magazineHandScene(i / 2.0f, true), 180,
                      "left hand with magazine " + std::to_string(i + 1));
        });
    job([&b] { b.centred(kTileEmptyHand, magazineHandScene(1.0f, false), 180, "left hand, empty"); });
    for (int i = 0; i < 4; i++)
        job([&b, i] {
            b.centred(kTileMagazine + i, magazineScene(i * kPi / 2), 90, "falling magazine " + std::to_string(i + 1),
                      i == 0 ? animation(3, kForward, 3) : 0);
        });

    ShotgunPose gun;
    shotgun(kTileShotgun, gun, "shotgun ready");
    gun.recoil = 1;
    shotgun(kTileShotgunFire, gun, "shotgun recoil");
    gun.recoil = 0.4f;
    shotgun(kTileShotgunSettle, gun, "shotgun settling");
    gun.recoil = 0;
    gun.pump = 1;
    shotgun(kTileShotgunPump, gun, "shotgun pump back");
    gun.pump = 0.5f;
    shotgun(kTileShotgunPumpHalf, gun, "shotgun pump half");
    for (int i = 0; i < 3; i++) {
        ShotgunPose low;
        low.raise = 0.75f - i * 0.25f;
        shotgun(kTileShotgunRise + i, low, "shotgun rising " + std::to_string(i + 1));
        ShotgunPose idle;
        idle.nudge = sway(i, 3, 1.3f);
        shotgun(kTileShotgunSway + i, idle, "shotgun sway " + std::to_string(i + 1));
        ShotgunPose lowered;
        lowered.raise = 0.25f * (i + 1);
        lowered.nudge = drop(0.25f * (i + 1));
        shotgun(kTileShotgunDrop + i, lowered, "shotgun lowered " + std::to_string(i + 1));
        ShotgunPose load;
        load.shellIn = i / 2.0f;
        shotgun(kTileShotgunLoad + i, load, "loading a shell " + std::to_string(i + 1));
    }

    for (int i = 0; i < 4; i++)
        job([&b, i] {
            // the last one dies away
            const Image flash = muzzleFlash(40 + i * 4, 7, 11 + i, 1.0f, i == 3 ? 0.6f : 1.0f);
            Indexed f = quantize(i == 0 ? b.source(0, "flash.png", kTileFlashSmall, flash) : flash, b.q, 6);
            b.put(kTileFlashSmall + i, f, 0, 0, "pistol flash " + std::to_string(i + 1),
                  i == 0 ? animation(2, kOscillate, 2) : 0);
        });
    const int blastSizes[6] = {96, 128, 150, 144, 128, 104};
    const float blastStrengths[6] = {1.0f, 1.0f, 1.0f, 0.85f, 0.65f, 0.45f};
    for (int i = 0; i < 6; i++)
        job([&b, &blastSizes, &blastStrengths, i] {
            Indexed big = quantize(muzzleFlash(blastSizes[i], 9, 31 + i, 1.25f, blastStrengths[i]), b.q, 6);
            b.put(kTileFlashBig + i, big, 0, 0, "shotgun blast " + std::to_string(i + 1));
        });
    for (int i = 0; i < 6; i++) {
        job([&b, i] {
            const Image puff = smokePuff(24 + i * 8, i / 5.0f, 91);
            Indexed s = quantize(i == 0 ? b.source(1, "smoke.png", kTileSmoke, puff) : puff, b.q, 12);
            b.put(kTileSmoke + i, s, 0, 0, "smoke " + std::to_string(i + 1), i == 0 ? animation(5, kForward, 4) : 0);
        });
        job([&b, i] {
            Indexed s = quantize(smokePuff(72 + i * 16, i / 5.0f, 97), b.q, 12);
            b.put(kTileBigSmoke + i, s, 0, 0, "shotgun smoke " + std::to_string(i + 1));
        });
    }
    for (int i = 0; i < 8; i++)
        job([&b, i] {
            b.centred(kTileCase + i, caseScene(false, i * kPi / 4), 40, "brass case " + std::to_string(i + 1),
                      i == 0 ? animation(7, kForward, 2) : 0);
            b.centred(kTileShell + i, caseScene(true, i * kPi / 4), 64, "shotgun shell " + std::to_string(i + 1),
                      i == 7 ? animation(7, kBackward, 2) : 0);
        });
    for (int i = 0; i < 4; i++)
        job([&b, i] {
            Indexed d = quantize(smokePuff(24 + i * 8, i / 3.0f, 300, Colour{190, 160, 120}), b.q, 10);
            b.put(kTileDust + i, d, 0, 0, "dust " + std::to_string(i + 1), i == 0 ? animation(3, kForward, 3) : 0);
        });

    job([&b, &pal] { b.put(kTileScope, scope(pal), 0, 0, "scope overlay"); });
    job([&b] { b.put(kTileVignette, vignette(b.q), 0, 0, "damage frame"); });
    job([&b] { b.put(kTileMuzzleLight, muzzleLight(b.q), 0, 0, "muzzle light"); });
    for (int i = 0; i < 8; i++)
        job([&b, i] {
            const Image burst = sparkBurst(47, i / 7.0f, 200);
            Indexed s = quantize(i == 0 ? b.source(2, "sparks.png", kTileSpark, burst) : burst, b.q, 4);
            b.put(kTileSpark + i, s, 0, 0, "sparks " + std::to_string(i + 1), i == 0 ? animation(7, kForward, 2) : 0);
        });

    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t j; (j = next++) < jobs.size();)
            jobs[j]();
    };
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < count; i++)
        threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads)
        t.join();
    return b.set;
}

}  // namespace demo
