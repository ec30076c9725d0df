#include "mkdemo/weapons.h"

#include <algorithm>

namespace demo {

namespace {

// A finger of three bones through four joints, tapering towards the tip.
float finger(Vec3 p, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float r)
{
    float f = sdCapsule(p, a, b, r);
    f = smin(f, sdCapsule(p, b, c, r * 0.93f), 0.003f);
    return smin(f, sdCapsule(p, c, d, r * 0.86f), 0.003f);
}

// The magazine in its own frame: top at y 0, front at z 0.
Dist magazine(Vec3 p)
{
    const float body = sdRoundBox(p - Vec3{0, 0.045f, -0.012f}, {0.0105f, 0.047f, 0.016f}, 0.002f);
    const float base = sdRoundBox(p - Vec3{0, 0.094f, -0.013f}, {0.013f, 0.0045f, 0.019f}, 0.002f);
    const float round = sdCapsule(p, {0, -0.002f, -0.004f}, {0, -0.002f, -0.02f}, 0.0045f);
    Dist d{std::min(body, base), kMatDark};
    return closer(d, {round, kMatBrass});
}

// The right hand around a pistol grip, in the pistol's frame (origin at the
// top of the back strap).
Dist rightHand(Vec3 p, bool withSleeve)
{
    const float rake = -0.28f;  // the grip slopes back
    auto g = [&](float x, float y, float z) { return Vec3{x, y, z + rake * y}; };
    float h = sdEllipsoid(p - g(0.016f, 0.052f, -0.028f), {0.026f, 0.046f, 0.03f});
    h = smin(h, sdEllipsoid(p - g(0.006f, 0.006f, -0.032f), {0.019f, 0.014f, 0.02f}), 0.008f);
    // thumb along the left of the frame
    h = smin(h,
             finger(p, g(-0.004f, 0.012f, -0.03f), g(-0.018f, 0.012f, -0.006f), g(-0.021f, 0.009f, 0.014f),
                    g(-0.021f, 0.007f, 0.03f), 0.0098f),
             0.006f);
    // index finger laid over the trigger
    h = smin(h,
             finger(p, g(0.022f, 0.022f, 0.006f), g(0.01f, 0.028f, 0.04f), g(-0.01f, 0.029f, 0.044f),
                    g(-0.02f, 0.026f, 0.03f), 0.0088f),
             0.004f);
    // middle, ring and little finger wrapped round the front strap
    const float ys[3] = {0.046f, 0.064f, 0.081f};
    const float rs[3] = {0.0092f, 0.0088f, 0.0078f};
    for (int i = 0; i < 3; i++) {
        const float y = ys[i];
        h = smin(h,
                 finger(p, g(0.024f, y, -0.002f), g(0.014f, y, 0.03f), g(-0.008f, y + 0.002f, 0.033f),
                        g(-0.02f, y + 0.003f, 0.012f), rs[i]),
                 0.004f);
    }
    // wrist and forearm towards the viewer
    h = smin(h, sdCapsule(p, g(0.02f, 0.075f, -0.045f), {0.07f, 0.2f, -0.22f}, 0.027f), 0.012f);
    Dist d{h, kMatSkin};
    if (withSleeve) {
        const float sleeve = sdCapsule(p, {0.052f, 0.15f, -0.15f}, {0.1f, 0.3f, -0.4f}, 0.043f);
        const float cuff = sdCapsule(p, {0.05f, 0.145f, -0.142f}, {0.054f, 0.155f, -0.155f}, 0.046f);
        d = closer(d, {std::min(sleeve, cuff), kMatCloth});
    }
    return d;
}

// The grip in the pistol's frame, raked back.
const Frame kGrip(Vec3{0, 0.056f, -0.012f}, -0.28f, 0, 0);

Dist pistol(Vec3 p, const PistolPose& pose)
{
    const float slide = pose.slideBack * 0.032f;
    Dist d{sdRoundBox(p - Vec3{0, -0.021f, 0.075f - slide}, {0.0135f, 0.0155f, 0.1f}, 0.0035f), kMatBlued};
    // grip serrations at the back of the slide
    for (int i = 0; i < 5; i++) {
        const float z = -0.018f + i * 0.005f - slide;
        d.d = std::max(d.d, -sdRoundBox(p - Vec3{-0.0145f, -0.02f, z}, {0.002f, 0.011f, 0.0012f}, 0.0005f));
    }
    // the barrel shows in the ejection port when the slide is back
    d = closer(d, {sdCylinderZ(p - Vec3{0, -0.018f, 0.09f}, 0.0065f, 0.088f), kMatSteel});
    d = closer(d, {sdRoundBox(p - Vec3{0, 0.004f, 0.082f}, {0.0122f, 0.0095f, 0.084f}, 0.003f), kMatDark});
    // sights
    d = closer(d,
               {sdRoundBox(p - Vec3{-0.007f, -0.039f, -0.016f - slide}, {0.004f, 0.0045f, 0.004f}, 0.001f), kMatSteel});
    d = closer(d,
               {sdRoundBox(p - Vec3{0.007f, -0.039f, -0.016f - slide}, {0.004f, 0.0045f, 0.004f}, 0.001f), kMatSteel});
    d = closer(d, {sdRoundBox(p - Vec3{0, -0.039f, 0.163f - slide}, {0.0022f, 0.0048f, 0.005f}, 0.001f), kMatSteel});
    // hammer
    d = closer(d, {sdRoundBox(p - Vec3{0, -0.018f, -0.031f}, {0.0042f, 0.0075f, 0.0045f}, 0.0015f), kMatSteel});
    // grip, raked back
    const Vec3 q = kGrip.toLocal(p);
    float gripBody = sdRoundBox(q, {0.0148f, 0.058f, 0.021f}, 0.007f);
    if (!pose.magazine)
        gripBody = std::max(gripBody, -sdRoundBox(q - Vec3{0, 0.01f, 0.002f}, {0.0108f, 0.0565f, 0.0165f}, 0.001f));
    d = closer(d, {gripBody, kMatRubber});
    if (pose.magazine)
        d = closer(d, {sdRoundBox(q - Vec3{0, 0.06f, 0.002f}, {0.0135f, 0.004f, 0.02f}, 0.002f), kMatDark});
    // trigger guard and trigger
    float guard = sdCapsule(p, {0, 0.013f, 0.058f}, {0, 0.036f, 0.05f}, 0.0028f);
    guard = std::min(guard, sdCapsule(p, {0, 0.036f, 0.05f}, {0, 0.033f, 0.012f}, 0.0028f));
    d = closer(d, {guard, kMatDark});
    d = closer(d, {sdCapsule(p, {0, 0.012f, 0.032f}, {0, 0.027f, 0.027f}, 0.0026f), kMatSteel});
    return d;
}

// Where the pistol sits in the view: low right of the centre, pointing just
// left of it; lowered, kicked up or rolled over by the pose.
Frame pistolFrame(const PistolPose& pose)
{
    const float kick = pose.recoil, lower = pose.raise, roll = pose.tilt;
    const Nudge& n = pose.nudge;
    return Frame(
        Vec3{0.056f - roll * 0.01f, 0.078f + lower * 0.05f - roll * 0.085f, 0.25f - kick * 0.02f + roll * 0.04f} +
            n.shift,
        0.04f + kick * 0.3f - lower * 0.45f + roll * 0.2f + n.pitch, -0.05f + n.yaw, roll * 0.85f + n.roll);
}

// The left hand holding a magazine by its base, and its forearm and sleeve.
// The magazine's frame and the points of the palm and the elbow are in
// camera space; the fingertips reach up the magazine's sides to its own
// height fingerTop (0.07 holds it, 0.09 pushes it from below).
struct MagazineHand {
    Frame mag;
    Vec3 palm, elbow;
    float fingerTop;
    bool withMagazine;

    MagazineHand(const Frame& m, float top, bool with)
        : mag(m),
          palm(m.toParent(Vec3{0, 0.118f, -0.013f})),
          elbow(palm + Vec3{-0.07f, 0.22f, -0.12f}),
          fingerTop(top),
          withMagazine(with)
    {
    }

    Dist operator()(Vec3 world) const
    {
        const Vec3 p = mag.toLocal(world);
        Dist d = withMagazine ? magazine(p) : Dist{1e9f, kMatNone};
        const float reach = 0.112f - fingerTop;  // from the knuckles to the tips
        float h = sdEllipsoid(p - Vec3{0, 0.118f, -0.013f}, {0.024f, 0.014f, 0.034f});
        h = smin(h,
                 finger(p, {-0.016f, 0.112f, -0.028f}, {-0.016f, 0.112f - reach * 0.4f, -0.03f},
                        {-0.015f, 0.112f - reach * 0.76f, -0.028f}, {-0.014f, fingerTop, -0.026f}, 0.0088f),
                 0.005f);
        for (int i = 0; i < 3; i++) {
            const float z = -0.028f + i * 0.015f;
            h = smin(h,
                     finger(p, {0.016f, 0.115f, z}, {0.018f, 0.115f - reach * 0.36f, z},
                            {0.017f, 0.115f - reach * 0.64f, z}, {0.013f, fingerTop + 0.009f, z}, 0.0084f),
                     0.004f);
        }
        h = smin(h, sdCapsule(world, palm, elbow, 0.026f), 0.012f);
        d = closer(d, {h, kMatSkin});
        return closer(
            d, {sdCapsule(world, palm + (elbow - palm) * 0.45f, elbow + (elbow - palm) * 0.8f, 0.042f), kMatCloth});
    }
};

// The left hand over the rear of the slide, thumb on the near side and
// fingers curled over to the far side, pulling back with the slide; in the
// pistol's frame.
Dist slideHand(Vec3 p, float slideBack)
{
    const Vec3 back{0, 0, -slideBack * 0.032f};
    auto at = [&](float x, float y, float z) { return Vec3{x, y, z} + back; };
    float h = sdEllipsoid(p - at(-0.012f, -0.052f, -0.004f), {0.026f, 0.013f, 0.032f});
    for (int i = 0; i < 4; i++) {
        const float z = -0.024f + i * 0.0135f;
        h = smin(h,
                 finger(p, at(0.004f, -0.054f, z), at(0.018f, -0.046f, z), at(0.022f, -0.032f, z + 0.002f),
                        at(0.019f, -0.02f, z + 0.003f), 0.0086f - i * 0.0004f),
                 0.004f);
    }
    // thumb down the near side of the slide
    h = smin(h,
             finger(p, at(-0.026f, -0.05f, -0.012f), at(-0.027f, -0.036f, 0.0f), at(-0.024f, -0.024f, 0.01f),
                    at(-0.021f, -0.016f, 0.016f), 0.0094f),
             0.005f);
    const Vec3 wrist = at(-0.04f, -0.048f, -0.008f), elbow = at(-0.26f, 0.13f, 0.0f);
    h = smin(h, sdCapsule(p, wrist, elbow, 0.026f), 0.012f);
    const Dist d{h, kMatSkin};
    return closer(d, {sdCapsule(p, wrist + (elbow - wrist) * 0.5f, elbow + (elbow - wrist) * 0.8f, 0.042f), kMatCloth});
}

}  // namespace

Scene pistolScene(const PistolPose& pose)
{
    const Frame place = pistolFrame(pose);
    if (pose.magazineIn >= 0) {
        // The fresh magazine rides up the grip's axis into the well.
        const float in = pose.magazineIn;
        const Frame mag = place.then(kGrip).then(Frame(Vec3{0, -0.034f + (1 - in) * 0.075f, 0.014f}, 0, 0, 0));
        const MagazineHand hand(mag, 0.07f + in * 0.02f, true);
        PistolPose empty = pose;
        empty.magazine = false;
        return [place, empty, hand](Vec3 world) {
            const Vec3 p = place.toLocal(world);
            return closer(closer(pistol(p, empty), rightHand(p, true)), hand(world));
        };
    }
    return [place, pose](Vec3 world) {
        const Vec3 p = place.toLocal(world);
        const Dist d = closer(pistol(p, pose), rightHand(p, true));
        return pose.handOnSlide ? closer(d, slideHand(p, pose.slideBack)) : d;
    };
}

Scene magazineScene(float roll)
{
    const Frame place(Vec3{0, -0.05f, 0.3f}, 0.3f, 0.4f, roll);
    return [place](Vec3 world) { return magazine(place.toLocal(world)); };
}

Scene magazineHandScene(float turn, bool withMagazine)
{
    // The left hand holds a fresh magazine upright by its base, the arm
    // reaching in from the lower left.
    const Frame mag(Vec3{0.0f, -0.045f, 0.28f}, -0.4f + turn * 0.25f, 0.3f, 0.25f - turn * 0.3f);
    return MagazineHand(mag, 0.07f, withMagazine);
}

namespace {

// The shotgun's frame: origin at the top of the pistol grip, barrel along +z.
Dist shotgun(Vec3 p, const ShotgunPose& pose)
{
    Dist d{sdCylinderZ(p - Vec3{0, -0.03f, 0.33f}, 0.0105f, 0.32f), kMatBlued};
    d.d = std::max(d.d, -sdCylinderZ(p - Vec3{0, -0.03f, 0.65f}, 0.0075f, 0.01f));
    // magazine tube under the barrel
    d = closer(d, {sdCylinderZ(p - Vec3{0, -0.006f, 0.27f}, 0.0098f, 0.26f), kMatBlued});
    d = closer(d, {sdCylinderZ(p - Vec3{0, -0.006f, 0.53f}, 0.0108f, 0.006f), kMatSteel});
    // receiver, with the loading port open underneath
    float receiver = sdRoundBox(p - Vec3{0, -0.02f, -0.01f}, {0.017f, 0.027f, 0.07f}, 0.005f);
    receiver = std::max(receiver, -sdRoundBox(p - Vec3{0, 0.007f, 0.022f}, {0.0095f, 0.008f, 0.03f}, 0.002f));
    d = closer(d, {receiver, kMatDark});
    d = closer(d, {sdRoundBox(p - Vec3{0, -0.048f, 0.0f}, {0.004f, 0.003f, 0.05f}, 0.001f), kMatSteel});
    // bead sight
    d = closer(d, {length(p - Vec3{0, -0.043f, 0.64f}) - 0.003f, kMatBrass});
    // pump: wooden forend with grooves
    const float pz = 0.25f - pose.pump * 0.07f;
    float forend = sdCylinderZ(p - Vec3{0, -0.006f, pz}, 0.021f, 0.075f);
    for (int i = 0; i < 7; i++)
        forend = std::max(forend, -sdCylinderZ(p - Vec3{0, -0.006f, pz - 0.06f + i * 0.02f}, 0.03f, 0.0022f) + 0.0115f);
    d = closer(d, {forend, kMatWood});
    // pistol grip
    const Frame grip(Vec3{0.0f, 0.045f, -0.08f}, -0.5f, 0, 0);
    d = closer(d, {sdRoundBox(grip.toLocal(p), {0.0145f, 0.05f, 0.022f}, 0.008f), kMatWood});
    // trigger guard
    float guard = sdCapsule(p, {0, 0.008f, 0.03f}, {0, 0.03f, 0.02f}, 0.003f);
    guard = std::min(guard, sdCapsule(p, {0, 0.03f, 0.02f}, {0, 0.026f, -0.03f}, 0.003f));
    d = closer(d, {guard, kMatDark});
    return d;
}

Dist pumpHand(Vec3 p, const ShotgunPose& pose)
{
    const float pz = 0.25f - pose.pump * 0.07f;
    const Vec3 c{0, -0.006f, pz};
    float h = sdEllipsoid(p - (c + Vec3{0.006f, 0.03f, -0.01f}), {0.03f, 0.022f, 0.045f});
    for (int i = 0; i < 4; i++) {
        const float z = pz - 0.022f + i * 0.017f;
        h = smin(h,
                 finger(p, {0.02f, 0.022f, z}, {0.027f, 0.0f, z + 0.002f}, {0.022f, -0.018f, z + 0.003f},
                        {0.012f, -0.028f, z + 0.002f}, 0.0092f - i * 0.0004f),
                 0.004f);
    }
    // thumb over the left of the forend
    h = smin(h,
             finger(p, {-0.012f, 0.022f, pz - 0.03f}, {-0.026f, 0.006f, pz - 0.01f}, {-0.026f, -0.01f, pz + 0.01f},
                    {-0.022f, -0.02f, pz + 0.025f}, 0.0095f),
             0.005f);
    h = smin(h, sdCapsule(p, c + Vec3{0.0f, 0.04f, -0.03f}, c + Vec3{-0.04f, 0.2f, -0.25f}, 0.028f), 0.012f);
    Dist d{h, kMatSkin};
    const float sleeve = sdCapsule(p, c + Vec3{-0.02f, 0.12f, -0.13f}, c + Vec3{-0.09f, 0.35f, -0.45f}, 0.043f);
    return closer(d, {sleeve, kMatCloth});
}

Dist triggerHand(Vec3 p)
{
    float h = sdEllipsoid(p - Vec3{0.014f, 0.04f, -0.09f}, {0.026f, 0.042f, 0.032f});
    for (int i = 0; i < 3; i++) {
        const float y = 0.045f + i * 0.017f, z = -0.075f - i * 0.008f;
        h = smin(h,
                 finger(p, {0.022f, y, z}, {0.012f, y, z + 0.032f}, {-0.01f, y + 0.002f, z + 0.034f},
                        {-0.02f, y + 0.003f, z + 0.012f}, 0.009f),
                 0.004f);
    }
    h = smin(h,
             finger(p, {0.02f, 0.016f, -0.06f}, {0.008f, 0.02f, -0.025f}, {-0.008f, 0.022f, -0.012f},
                    {-0.016f, 0.02f, -0.025f}, 0.0088f),
             0.004f);
    h = smin(h,
             finger(p, {-0.004f, 0.01f, -0.11f}, {-0.018f, 0.006f, -0.088f}, {-0.021f, 0.004f, -0.068f},
                    {-0.02f, 0.004f, -0.052f}, 0.0098f),
             0.006f);
    h = smin(h, sdCapsule(p, {0.02f, 0.07f, -0.11f}, {0.07f, 0.2f, -0.3f}, 0.027f), 0.012f);
    Dist d{h, kMatSkin};
    const float sleeve = sdCapsule(p, {0.05f, 0.15f, -0.22f}, {0.1f, 0.32f, -0.45f}, 0.043f);
    return closer(d, {sleeve, kMatCloth});
}

// Where a shell lies on its way into the loading port, and the palm of the
// left hand holding it, in the shotgun's frame.
Vec3 shellPlace(float in)
{
    return Vec3{0, 0.006f + (1 - in) * 0.034f, 0.03f};
}
Vec3 shellPalm(float in)
{
    return shellPlace(in) + Vec3{0.004f, 0.03f, -0.03f};
}

// The left hand under the loading port holding a shell by its base and
// pushing it in with the thumb, the forearm towards elbow; in the shotgun's
// frame.
Dist shellHand(Vec3 p, float in, Vec3 elbow)
{
    const Vec3 shell = shellPlace(in);
    float body = sdCylinderZ(p - (shell + Vec3{0, 0, 0.006f}), 0.0105f, 0.027f);
    Dist d{body, kMatRedPlastic};
    d = closer(d, {sdCylinderZ(p - (shell + Vec3{0, 0, -0.026f}), 0.0112f, 0.008f), kMatBrass});
    // palm below and behind the shell, thumb along it to its base
    const Vec3 palm = shellPalm(in);
    float h = sdEllipsoid(p - palm, {0.026f, 0.018f, 0.034f});
    h = smin(h,
             finger(p, palm + Vec3{-0.016f, -0.008f, 0.01f}, shell + Vec3{-0.016f, 0.006f, -0.036f},
                    shell + Vec3{-0.012f, 0.004f, -0.04f}, shell + Vec3{-0.004f, 0.002f, -0.042f}, 0.0094f),
             0.005f);
    // fingers curled up round the far side of the shell
    for (int i = 0; i < 4; i++) {
        const float z = -0.018f + i * 0.012f;
        h = smin(h,
                 finger(p, palm + Vec3{0.018f, -0.006f, z + 0.012f}, shell + Vec3{0.022f, 0.01f, z},
                        shell + Vec3{0.02f, -0.002f, z}, shell + Vec3{0.012f, -0.009f, z}, 0.0086f - i * 0.0004f),
                 0.004f);
    }
    h = smin(h, sdCapsule(p, palm, elbow, 0.027f), 0.012f);
    d = closer(d, {h, kMatSkin});
    return closer(d, {sdCapsule(p, palm + (elbow - palm) * 0.5f, elbow + (elbow - palm) * 0.8f, 0.043f), kMatCloth});
}

}  // namespace

Scene shotgunScene(const ShotgunPose& pose)
{
    const float kick = pose.recoil, lower = pose.raise;
    const bool loading = pose.shellIn >= 0;
    const Nudge& n = pose.nudge;
    // Loading rolls the gun over and lifts its muzzle to show the port.
    const float roll = loading ? 1.6f : 0, lift = loading ? 0.5f : 0;
    const Vec3 raised = loading ? Vec3{-0.01f, -0.05f, 0.04f} : Vec3{};
    const Frame place(Vec3{0.03f, 0.095f - kick * 0.01f + lower * 0.06f, 0.2f - kick * 0.035f} + raised + n.shift,
                      0.07f + kick * 0.2f - lower * 0.5f + lift + n.pitch, -0.02f + n.yaw, roll + n.roll);
    // The left forearm reaches up from below the view, whichever way the gun is turned.
    const Vec3 elbow = place.toLocal(place.toParent(shellPalm(pose.shellIn)) + Vec3{-0.05f, 0.2f, -0.08f});
    return [place, pose, loading, elbow](Vec3 world) {
        const Vec3 p = place.toLocal(world);
        const Dist left = loading ? shellHand(p, pose.shellIn, elbow) : pumpHand(p, pose);
        return closer(closer(shotgun(p, pose), left), triggerHand(p));
    };
}

Scene caseScene(bool shotgunShell, float angle)
{
    // Cases are seen about as far away as they fly from the guns.
    const Frame place(Vec3{0, 0, shotgunShell ? 0.42f : 0.2f}, 0.35f, angle, 0.0f);
    return [place, shotgunShell](Vec3 world) {
        const Vec3 p = place.toLocal(world);
        if (shotgunShell) {
            Dist d{sdCylinderZ(p - Vec3{0, 0, 0.006f}, 0.0105f, 0.027f), kMatRedPlastic};
            return closer(d, {sdCylinderZ(p - Vec3{0, 0, -0.026f}, 0.0112f, 0.008f), kMatBrass});
        }
        Dist d{sdCylinderZ(p, 0.005f, 0.0095f), kMatBrass};
        d.d = std::max(d.d, -sdCylinderZ(p - Vec3{0, 0, 0.0095f}, 0.0036f, 0.002f));
        return d;
    };
}

}  // namespace demo
