// A small distance-field ray caster: the weapons, hands and shells of the
// demo tile set are modelled as unions of rounded solids in metres and lit
// by a key light from the upper left, a fill light and a rim light.
#pragma once

#include <cmath>
#include <functional>

#include "mkdemo/image.h"

namespace demo {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}
inline float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float length(Vec3 a)
{
    return std::sqrt(dot(a, a));
}
inline Vec3 normalize(Vec3 a)
{
    return a * (1.0f / length(a));
}

// A rotation (pitch about x, yaw about y, roll about z, in radians) and a
// position: where a part's own coordinates lie in its parent's.
class Frame {
public:
    Frame() = default;
    Frame(Vec3 origin, float pitch, float yaw, float roll);
    // Parent coordinates into this frame's own.
    Vec3 toLocal(Vec3 p) const;
    // This frame's coordinates into the parent's.
    Vec3 toParent(Vec3 p) const;
    // A frame given in this frame's coordinates, expressed in the parent's.
    Frame then(const Frame& child) const;

private:
    Vec3 o;
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // columns: the local axes in parent coordinates
};

// Surfaces by material.
enum Material {
    kMatNone,
    kMatBlued,
    kMatSteel,
    kMatDark,
    kMatSkin,
    kMatCloth,
    kMatWood,
    kMatBrass,
    kMatRedPlastic,
    kMatRubber
};

struct Dist {
    float d;
    int material;
};
inline Dist closer(Dist a, Dist b)
{
    return a.d < b.d ? a : b;
}

float sdRoundBox(Vec3 p, Vec3 half, float radius);
float sdCapsule(Vec3 p, Vec3 a, Vec3 b, float radius);
float sdEllipsoid(Vec3 p, Vec3 radii);
// A cylinder along z, centred, of the given radius and half length.
float sdCylinderZ(Vec3 p, float radius, float halfLength);
// Smooth union: blends the two surfaces over about k.
float smin(float a, float b, float k);

using Scene = std::function<Dist(Vec3)>;

// The camera sits at the origin looking along +z, y down, with the given
// focal length in pixels of the 320 x 200 view; screen point (sx, sy) shows
// the ray through ((sx - 160) / focal, (sy - 100) / focal, 1).
struct Camera {
    float focal = 230;
    float cx = 160, cy = 100;
};

// Renders the scene over the view's pixels x0 <= x < x0 + w, y0 <= y < y0 + h;
// rays that miss leave pixels uncovered. Everything lies within maxDistance.
Image renderScene(const Scene& scene, const Camera& camera, int x0, int y0, int w, int h, float maxDistance = 1.5f);

}  // namespace demo
