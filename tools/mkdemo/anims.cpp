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

// The view's centre, from the origin at the middle of its bottom edge.
constexpr int kCentreY = -99;

Animation raise()
{
    // The pistol comes up from below the view, out of the shadow.
    Sequence s(6);
    s.frame().sound(kSfxSwing, 0, 40).layer(kTilePistolRise, 0, 0, 0, 10);
    s.frame().layer(kTilePistolRise + 1, 0, 0, 0, 6);
    s.frame().layer(kTilePistolLow, 0, 0, 0, 3, 0, 2040);
    s.frame().layer(kTilePistolRise + 2, 0, 0, 0, 1).ammo(12);
    s.frame().layer(kTilePistol, 0, -3).ammo(12);
    s.frame().sound(kSfxSlide, 0, 60).layer(kTilePistolSlide, 0, 0).ammo(12);
    s.frame().layer(kTilePistol, 0, 0).ammo(12);
    s.frame().trigger(kTrigReady).layer(kTilePistol, 0, 0).ammo(12);
    return s.done("RAISE.KAF");
}

Animation idle()
{
    // One breath of the held pistol; made to be played in a loop.
    Sequence s(10);
    for (int i = 0; i < 4; i++)
        s.frame().layer(kTilePistolSway + i, 0, 0).ammo(12);
    return s.done("IDLE.KAF");
}

Animation fire()
{
    Sequence s(4);
    s.frame().layer(kTilePistol, 0, 0).ammo(12);
    // The first flash is an animated tile: it flickers by itself while shown.
    s.frame()
        .trigger(kTrigFire)
        .sound(kSfxPistol, 1, 128, 1)
        .layer(kTileMuzzleLight, 28, -100, kTranslucentMore)
        .layer(kTilePistolFire, 0, 0)
        .layer(kTileFlashSmall, 28, -100, kTranslucent, 0, 0, 0, kUnit * 5 / 4)
        .ammo(11);
    s.frame()
        .layer(kTileMuzzleLight, 28, -100, kTranslucentMore, 8)
        .layer(kTilePistolFire, 0, -2)
        .layer(kTileFlashSmall + 2, 28, -100, kTranslucentMore | kLayerFlipX, 4, kPluFlame, 300)
        .layer(kTileSmoke, 28, -104, kTranslucent, 0, kPluGray)
        .layer(kTileCase, 62, -72)
        .ammo(11);
    s.frame()
        .trigger(kTrigEject)
        .layer(kTilePistolSettle, 0, -1)
        .layer(kTileFlashSmall + 3, 30, -104, kTranslucentMore, 6)
        .layer(kTileSmoke + 1, 30, -112, kTranslucent, 2, kPluGray)
        .layer(kTileCase + 2, 82, -88, 0, 0, 0, 500)
        .ammo(11);
    s.frame()
        .layer(kTilePistolSlide, 0, 0)
        .layer(kTileSmoke + 2, 32, -122, kTranslucent, 4, kPluGray)
        .layer(kTileCase + 4, 102, -74, 0, 0, 0, 1000)
        .ammo(11);
    s.frame()
        .layer(kTilePistol, 0, 0)
        .layer(kTileSmoke + 3, 34, -134, kTranslucentMore, 8, kPluGray)
        .layer(kTileCase + 6, 118, -34, 0, 2, 0, 1500)
        .ammo(11);
    s.frame()
        .sound(kSfxShell, 2, 20)
        .layer(kTilePistol, 0, 0)
        .layer(kTileSmoke + 4, 36, -146, kTranslucentMore, 12, kPluGray)
        .layer(kTileCase + 7, 128, 6, kLayerFlipY, 4, 0, 1800)
        .ammo(11);
    s.frame().layer(kTilePistol, 0, 0).layer(kTileSmoke + 5, 38, -158, kTranslucentMore, 18, kPluGray).ammo(11);
    s.frame().layer(kTilePistol, 0, 0).ammo(11);
    return s.done("FIRE.KAF");
}

Animation reload()
{
    Sequence s(6);
    s.frame().layer(kTilePistol, 0, 0).ammo(3);
    s.frame().sound(kSfxMagOut, 0, 80).layer(kTilePistolTiltLoaded, 0, 0).ammo(3);
    // The empty magazine drops out of the grip (an animated tile, tumbling
    // by itself) while the left hand brings the fresh one.
    s.frame().layer(kTilePistolTilt, 0, 0).layer(kTileMagazine, -64, -4, 0, 2).ammo(3);
    s.frame()
        .layer(kTilePistolTilt, 0, 0)
        .layer(kTileMagazine, -72, 40, 0, 6, 0, 200)
        .layer(kTileMagHand, -90, 51, 0, 10)
        .ammo(3);
    s.frame().layer(kTilePistolTilt, 0, 0).layer(kTileMagHand + 1, -65, 22, 0, 6).ammo(3);
    s.frame().layer(kTilePistolTilt, 0, 0).layer(kTileMagHand + 2, -40, 0, 0, 3).ammo(3);
    s.frame().layer(kTilePistolMagIn, 0, 0).ammo(3);
    s.frame().layer(kTilePistolMagIn + 1, 0, 0).ammo(3);
    s.frame().sound(kSfxMagIn, 0, 80).layer(kTilePistolMagIn + 2, 0, 0).ammo(12);
    s.frame().layer(kTilePistolTiltLoaded, 0, 0).layer(kTileEmptyHand, -70, -30, 0, 8).ammo(12);
    s.frame().layer(kTilePistolRack, 0, 0).ammo(12);
    s.frame().sound(kSfxSlide, 0, 60).layer(kTilePistolRack + 1, 0, 0).ammo(12);
    s.frame().trigger(kTrigReloaded).layer(kTilePistol, 0, 0).ammo(12);
    return s.done("RELOAD.KAF");
}

Animation shotgun()
{
    // A blast from its start to its end, the cloud at its own size, the pump.
    struct BlastFrame {
        int gun, gunY, muzzleY;  // the pose, and where it holds the muzzle
        int flags, shade, pal;   // of the blast
    };
    const BlastFrame blast[6] = {
        {kTileShotgunFire, 0, -140, kTranslucent, 0, 0},
        {kTileShotgunFire, -2, -142, kTranslucent, 0, 0},
        {kTileShotgunSettle, 0, -118, kTranslucent, 0, 0},
        {kTileShotgunSettle, 0, -118, kTranslucentMore | kLayerFlipX, 4, kPluFlame},
        {kTileShotgun, 0, -104, kTranslucentMore, 6, 0},
        {kTileShotgun, 0, -104, kTranslucentMore, 10, 0},
    };
    Sequence s(4);
    s.frame().layer(kTileShotgun, 0, 0).ammo(8);
    for (int i = 0; i < 6; i++) {
        const BlastFrame& b = blast[i];
        s.frame();
        if (i == 0)
            s.trigger(kTrigFire).sound(kSfxShotgun, 0, 200, 2);
        // the shot's light falls on the walls behind the gun
        if (i < 2)
            s.layer(kTileMuzzleLight, 6, b.muzzleY, kTranslucentMore, i * 8);
        s.layer(b.gun, 0, b.gunY).layer(kTileFlashBig + i, 6, b.muzzleY, b.flags, b.shade, b.pal, i * 170);
        if (i >= 2)
            s.layer(kTileBigSmoke + i - 2, 4 + i, b.muzzleY - (i - 2) * 8, i < 4 ? kTranslucent : kTranslucentMore, i,
                    kPluGray);
        s.ammo(7);
    }
    s.frame()
        .sound(kSfxPump, 0, 100)
        .layer(kTileShotgunPumpHalf, 0, 0)
        .layer(kTileBigSmoke + 4, 10, -132, kTranslucentMore, 10, kPluGray)
        .ammo(7);
    s.frame()
        .trigger(kTrigEject)
        .layer(kTileShotgunPump, 0, 0)
        .layer(kTileShell + 7, 40, -70, 0, 0, 0, 300)
        .layer(kTileBigSmoke + 5, 12, -142, kTranslucentMore, 16, kPluGray)
        .ammo(7);
    s.frame().layer(kTileShotgunPumpHalf, 0, 0).layer(kTileShell + 7, 80, -60, 0, 2, 0, 700).ammo(7);
    s.frame().sound(kSfxShell, 2, 20).layer(kTileShotgun, 0, 0).layer(kTileShell + 7, 120, -10, 0, 4, 0, 1100).ammo(7);
    s.frame().layer(kTileShotgun, 0, 0).ammo(7);
    return s.done("SHOTGUN.KAF");
}

Animation shells()
{
    // The shotgun rolled over, three shells pushed into its loading port,
    // then a pump to chamber one.
    Sequence s(6);
    s.frame().layer(kTileShotgun, 0, 0).ammo(4);
    for (int shell = 0; shell < 3; shell++) {
        s.frame().layer(kTileShotgunLoad, 0, 0).ammo(4 + shell);
        s.frame().layer(kTileShotgunLoad + 1, 0, 0).ammo(4 + shell);
        s.frame().sound(kSfxDryClick, 0, 40).layer(kTileShotgunLoad + 2, 0, 0).ammo(5 + shell);
    }
    s.frame().layer(kTileShotgun, 0, 0).ammo(7);
    s.frame().sound(kSfxPump, 0, 100).layer(kTileShotgunPumpHalf, 0, 0).ammo(7);
    s.frame().layer(kTileShotgunPump, 0, 0).ammo(7);
    s.frame().layer(kTileShotgunPumpHalf, 0, 0).ammo(7);
    s.frame().trigger(kTrigReloaded).layer(kTileShotgun, 0, 0).ammo(7);
    return s.done("SHELLS.KAF");
}

Animation swap()
{
    // The pistol goes down, the shotgun comes up, breathes, goes down again,
    // and the pistol comes back.
    Sequence s(5);
    s.frame().layer(kTilePistol, 0, 0).ammo(12);
    s.frame().sound(kSfxSwing, 0, 40).layer(kTilePistol, 0, 0);
    for (int i = 0; i < 3; i++)
        s.frame().layer(kTilePistolDrop + i, 0, 0, 0, i * 3);
    for (int i = 0; i < 3; i++)
        s.frame().layer(kTileShotgunRise + i, 0, 0, 0, 6 - i * 3);
    s.frame().trigger(kTrigReady).layer(kTileShotgun, 0, 0).ammo(7);
    for (int i = 0; i < 3; i++)
        s.frame().layer(kTileShotgunSway + i, 0, 0).ammo(7);
    s.frame().sound(kSfxSwing, 0, 40).layer(kTileShotgun, 0, 0).ammo(7);
    for (int i = 0; i < 3; i++)
        s.frame().layer(kTileShotgunDrop + i, 0, 0, 0, i * 3);
    const int rise[4] = {kTilePistolRise, kTilePistolRise + 1, kTilePistolLow, kTilePistolRise + 2};
    for (int i = 0; i < 4; i++)
        s.frame().layer(rise[i], 0, 0, 0, 6 - i * 2);
    s.frame().trigger(kTrigReady).layer(kTilePistol, 0, 0).ammo(12);
    return s.done("SWAP.KAF");
}

Animation aim()
{
    // The crosshair closes on a target, the scope comes up, a shot strikes
    // sparks and dust off the far wall, then a hit taken reddens the view's
    // edges and the scope goes down again. Sparks and dust are animated
    // tiles that play on by themselves.
    Sequence s(6);
    for (int i = 0; i < 3; i++)
        s.frame().layer(kTilePistol, 0, 0).layer(kTileCrosshair + 2 - i, 0, kCentreY).ammo(10);
    const int32_t scopeZoom[3] = {kUnit * 3 / 2, kUnit * 5 / 4, kUnit};
    for (int i = 0; i < 3; i++)
        s.frame().layer(kTileScope, 0, kCentreY, 0, 0, 0, 0, scopeZoom[i]);
    s.frame()
        .trigger(kTrigFire)
        .sound(kSfxPistol, 1, 128, 1)
        .layer(kTileSpark, 6, kCentreY - 4)
        .layer(kTileDust, 6, kCentreY, kTranslucent)
        .layer(kTileScope, 0, kCentreY);
    s.frame()
        .layer(kTileSpark, 6, kCentreY - 4)
        .layer(kTileDust, 6, kCentreY - 6, kTranslucentMore, 4)
        .layer(kTileScope, 0, kCentreY);
    s.frame().layer(kTileScope, 0, kCentreY).layer(kTileVignette, -160, -199, kLayerCorner | kTranslucent);
    s.frame().layer(kTileScope, 0, kCentreY).layer(kTileVignette, -160, -199, kLayerCorner | kTranslucentMore, 6);
    s.frame()
        .layer(kTileScope, 0, kCentreY, 0, 0, 0, 0, kUnit * 5 / 4)
        .layer(kTileVignette, -160, -199, kLayerCorner | kTranslucentMore, 14);
    s.frame().layer(kTilePistol, 0, 0).layer(kTileCrosshair + 1, 0, kCentreY).ammo(9);
    s.frame().trigger(kTrigReady).layer(kTilePistol, 0, 0).layer(kTileCrosshair + 2, 0, kCentreY).ammo(9);
    return s.done("AIM.KAF");
}

}  // namespace

std::vector<Animation> buildAnimations()
{
    return {raise(), idle(), fire(), reload(), shotgun(), shells(), swap(), aim()};
}

}  // namespace demo
