#include "mkdemo/anims.h"

#include <cstring>
#include <memory>

#include "anim/kaf.h"
#include "mkdemo/sounds.h"
#include "mkdemo/tiles.h"

namespace demo {

namespace {

constexpr int32_t kUnit = 65536;  // zoom 1.0

// Builds one animation frame by frame.
class Sequence {
public:
    Sequence(int ticksPerFrame) : kaf(std::make_unique<KAF>())
    {
        std::memset(kaf.get(), 0, sizeof(KAF));
        std::memcpy(kaf->signature, "KAF\x1A", 4);
        kaf->version = kKafVersion;
        kaf->ticksPerFrame = ticksPerFrame;
        kaf->originX = 160;
        kaf->originY = 199;
    }

    // Starts a new frame.
    Sequence& frame()
    {
        current = &kaf->frames[kaf->nFrames++];
        layers = 0;
        return *this;
    }
    Sequence& trigger(int32_t id)
    {
        current->triggerId = id;
        return *this;
    }
    Sequence& sound(int32_t id, int range = 0, int priority = 0, int mute = 0)
    {
        current->sound.id = id;
        current->sound.range = uint8_t(range);
        current->sound.priority = uint8_t(priority);
        current->sound.mute = uint8_t(mute);
        return *this;
    }
    Sequence& layer(int32_t tile, int32_t x, int32_t y, int32_t flags = 0, int shade = 0, int pal = 0, int angle = 0,
                    int32_t zoom = kUnit)
    {
        TILE_FRAME& l = current->layers[layers++];
        l.id = tile;
        l.x = x;
        l.y = y;
        l.zoom = zoom;
        l.flags = flags;
        l.shade = int8_t(shade);
        l.pal = uint8_t(pal);
        l.angle = uint16_t(angle & 2047);
        return *this;
    }
    // The two-digit ammunition counter in the view's lower right corner.
    Sequence& ammo(int count)
    {
        layer(kTileDigit0 + count / 10, 128, -22, kLayerCorner);
        return layer(kTileDigit0 + count % 10, 141, -22, kLayerCorner);
    }

    Animation done(const std::string& file)
    {
        kaf->duration = kaf->nFrames * kaf->ticksPerFrame;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(kaf.get());
        return {file, std::vector<uint8_t>(p, p + kKafHeaderSize + kaf->nFrames * sizeof(FRAMEINFO))};
    }

private:
    std::unique_ptr<KAF> kaf;
    FRAMEINFO* current = nullptr;
    int layers = 0;
};

// Palette lookups by number, as the screen module loads them.
enum { kPluGray = 5, kPluFlame = 9 };
// Triggers the game acts on.
enum { kTrigReady = 1, kTrigFire = 2, kTrigEject = 3, kTrigReloaded = 4 };
constexpr int kTranslucent = kLayerTranslucent, kTranslucentMore = kLayerTranslucent | kLayerTranslucent2;

Animation raise()
{
    Sequence s(6);
    s.frame().sound(kSfxSwing, 0, 40).layer(kTilePistolLow, 6, 70, 0, 14, 0, 60);
    s.frame().layer(kTilePistolLow, 4, 42, 0, 9, 0, 40);
    s.frame().layer(kTilePistolLow, 2, 20, 0, 5, 0, 20);
    s.frame().layer(kTilePistol, 0, 8, 0, 2, 0, 2040).ammo(12);
    s.frame().layer(kTilePistol, 0, -3).ammo(12);
    s.frame().sound(kSfxSlide, 0, 60).layer(kTilePistolSlide, 0, 0).ammo(12);
    s.frame().layer(kTilePistol, 0, 0).ammo(12);
    s.frame().trigger(kTrigReady).layer(kTilePistol, 0, 0).ammo(12);
    return s.done("RAISE.KAF");
}

Animation fire()
{
    Sequence s(4);
    s.frame().layer(kTilePistol, 0, 0).ammo(12);
    s.frame()
        .trigger(kTrigFire)
        .sound(kSfxPistol, 1, 128, 1)
        .layer(kTilePistolFire, 0, 0)
        .layer(kTileFlashSmall + 1, 28, -100, kTranslucent, 0, 0, 0, kUnit * 5 / 4)
        .ammo(11);
    s.frame()
        .layer(kTilePistolFire, 0, -2)
        .layer(kTileFlashSmall + 2, 28, -100, kTranslucentMore | kLayerFlipX, 4, kPluFlame, 300)
        .layer(kTileSmoke, 28, -104, kTranslucent, 0, kPluGray)
        .layer(kTileCase, 62, -72, 0, 0, 0, 0)
        .ammo(11);
    s.frame()
        .trigger(kTrigEject)
        .layer(kTilePistolSlide, 0, -1)
        .layer(kTileSmoke + 1, 30, -112, kTranslucent, 2, kPluGray)
        .layer(kTileCase, 82, -88, 0, 0, 0, 500)
        .ammo(11);
    s.frame()
        .layer(kTilePistol, 0, 0)
        .layer(kTileSmoke + 2, 32, -122, kTranslucent, 6, kPluGray, 0, kUnit * 9 / 8)
        .layer(kTileCase, 102, -74, 0, 0, 0, 1000)
        .ammo(11);
    s.frame()
        .layer(kTilePistol, 0, 0)
        .layer(kTileSmoke + 3, 34, -134, kTranslucentMore, 10, kPluGray, 0, kUnit * 5 / 4)
        .layer(kTileCase, 118, -34, 0, 2, 0, 1500)
        .ammo(11);
    s.frame()
        .sound(kSfxShell, 2, 20)
        .layer(kTilePistol, 0, 0)
        .layer(kTileSmoke + 3, 36, -146, kTranslucentMore, 20, kPluGray, 0, kUnit * 3 / 2)
        .layer(kTileCase, 128, 6, kLayerFlipY, 4, 0, 1800)
        .ammo(11);
    s.frame().layer(kTilePistol, 0, 0).ammo(11);
    return s.done("FIRE.KAF");
}

Animation reload()
{
    Sequence s(6);
    s.frame().layer(kTilePistol, 0, 0).ammo(0);
    s.frame().sound(kSfxMagOut, 0, 80).layer(kTilePistolTiltLoaded, 0, 0).ammo(0);
    s.frame().layer(kTilePistolTilt, 0, 0).layer(kTileMagazine, -8, 10, 0, 2).ammo(0);
    s.frame().layer(kTilePistolTilt, 0, 0).layer(kTileMagazine, -14, 50, 0, 6, 0, 200).ammo(0);
    s.frame()
        .layer(kTilePistolTilt, 0, 0)
        .layer(kTileMagazine, -20, 100, 0, 12, 0, 400)
        .layer(kTileMagHand, -75, -20, 0, 8)
        .ammo(0);
    s.frame().layer(kTilePistolTilt, 0, 0).layer(kTileMagHand + 1, -45, 0, 0, 4).ammo(0);
    s.frame().layer(kTilePistolTilt, 0, 0).layer(kTileMagHand + 2, -12, 28).ammo(0);
    s.frame().sound(kSfxMagIn, 0, 80).layer(kTilePistolTiltLoaded, 0, 0).layer(kTileEmptyHand, -12, 36).ammo(12);
    s.frame().layer(kTilePistolTiltLoaded, 0, 0).layer(kTileEmptyHand, -80, 70, 0, 8).ammo(12);
    s.frame().sound(kSfxSlide, 0, 60).layer(kTilePistolSlide, 0, 0).ammo(12);
    s.frame().trigger(kTrigReloaded).layer(kTilePistol, 0, 0).ammo(12);
    return s.done("RELOAD.KAF");
}

Animation shotgun()
{
    Sequence s(5);
    s.frame().layer(kTileShotgun, 0, 0);
    s.frame()
        .trigger(kTrigFire)
        .sound(kSfxShotgun, 0, 200, 2)
        .layer(kTileShotgunFire, 0, 0)
        .layer(kTileFlashBig + 2, 6, -140, kTranslucent, 0, 0, 0, kUnit * 3 / 2);
    s.frame()
        .layer(kTileShotgunFire, 0, -2)
        .layer(kTileFlashBig + 1, 6, -136, kTranslucentMore | kLayerFlipX, 6, kPluFlame, 1024)
        .layer(kTileSmoke + 1, 6, -136, kTranslucent, 0, kPluGray, 0, kUnit * 3 / 2);
    s.frame().layer(kTileShotgun, 0, 0).layer(kTileSmoke + 2, 8, -110, kTranslucent, 4, kPluGray, 0, kUnit * 2);
    s.frame()
        .sound(kSfxPump, 0, 100)
        .layer(kTileShotgunPumpHalf, 0, 0)
        .layer(kTileSmoke + 3, 10, -120, kTranslucentMore, 10, kPluGray, 0, kUnit * 2);
    s.frame()
        .trigger(kTrigEject)
        .layer(kTileShotgunPump, 0, 0)
        .layer(kTileShell + 3, 40, -70, 0, 0, 0, 300)
        .layer(kTileSmoke + 3, 12, -132, kTranslucentMore, 18, kPluGray, 0, kUnit * 5 / 2);
    s.frame().layer(kTileShotgunPumpHalf, 0, 0).layer(kTileShell + 3, 80, -60, 0, 2, 0, 700);
    s.frame().sound(kSfxShell, 2, 20).layer(kTileShotgun, 0, 0).layer(kTileShell + 3, 120, -10, 0, 4, 0, 1100);
    s.frame().layer(kTileShotgun, 0, 0);
    return s.done("SHOTGUN.KAF");
}

}  // namespace

std::vector<Animation> buildAnimations()
{
    return {raise(), fire(), reload(), shotgun()};
}

}  // namespace demo
