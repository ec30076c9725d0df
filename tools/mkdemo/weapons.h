// The demo's weapons and hands as distance-field scenes in camera space
// (metres; x right, y down, z forward from the eye).
#pragma once

#include "mkdemo/sdf.h"

namespace demo {

// A small move of a whole weapon away from where its pose puts it: idle
// sway, or the swing of lowering it out of view.
struct Nudge {
    Vec3 shift;  // metres
    float pitch = 0, yaw = 0, roll = 0;
};

struct PistolPose {
    float raise = 0;       // 0 held ready; 1 lowered out of view
    float recoil = 0;      // 0 at rest; 1 the muzzle kicked up
    float slideBack = 0;   // 0 closed; 1 fully back
    float tilt = 0;        // 0 upright; 1 rolled over to show the magazine well
    bool magazine = true;  // the magazine sits in the grip
    // Reloading with the left hand: a fresh magazine below the grip (0) to
    // seated (1), held at its base; below 0 the hand is elsewhere.
    float magazineIn = -1;
    bool handOnSlide = false;  // the left hand grips the slide to rack it
    Nudge nudge;
};

struct ShotgunPose {
    float raise = 0;  // 0 held ready; 1 lowered out of view
    float recoil = 0;
    float pump = 0;  // 0 forward; 1 pulled back
    // Loading: the gun rolled to show its loading port and the left hand
    // pushing a shell in, from below the port (0) to in (1); below 0 the
    // left hand holds the pump.
    float shellIn = -1;
    Nudge nudge;
};

Scene pistolScene(const PistolPose& pose);
Scene shotgunScene(const ShotgunPose& pose);
// The left hand holding a fresh magazine upright (or with the magazine let
// go), turned a little more as turn goes from 0 to 1.
Scene magazineHandScene(float turn, bool withMagazine);
// A loose magazine, turned by the given roll.
Scene magazineScene(float roll);
// A spent case: a brass pistol case or a red
// shotgun shell, turned about its middle by the given angle.
Scene caseScene(bool shotgunShell, float angle);

}  // namespace demo
