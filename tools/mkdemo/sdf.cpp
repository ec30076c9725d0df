/*
 * Turns a scene function, which gives the distance to the nearest surface and its material, into a
 * shaded picture by stepping one ray per pixel through it. The distance functions are the parts a
 * scene is built from, with Frame moving a point into a part's own coordinates before it is
 * measured. renderScene walks a ray until the distance is nearly zero, then uses normalAt,
 * surfaceOf and shadow to colour the pixel.
 */
#include "mkdemo/sdf.h"

#include <algorithm>

namespace demo {

// Multiplied in this order, a point is turned by roll first, then pitch, then yaw; toParent adds
// the origin last.
Frame::Frame(Vec3 origin, float pitch, float yaw, float roll) : o(origin)
{
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float cr = std::cos(roll), sr = std::sin(roll);
    // R = Ry(yaw) * Rx(pitch) * Rz(roll)
    const float rz[3][3] = {{cr, -sr, 0}, {sr, cr, 0}, {0, 0, 1}};
    const float rx[3][3] = {{1, 0, 0}, {0, cp, -sp}, {0, sp, cp}};
    const float ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    float t[3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            t[i][j] = 0;
            for (int k = 0; k < 3; k++)
                t[i][j] += rx[i][k] * rz[k][j];
        }
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            m[i][j] = 0;
            for (int k = 0; k < 3; k++)
                m[i][j] += ry[i][k] * t[k][j];
        }
}

Vec3 Frame::toLocal(Vec3 p) const
{
    // The inverse of a rotation is its transpose, so the products run down the columns of m. This
    // holds only while m is free of scale and shear.
    const Vec3 d = p - o;
    return {m[0][0] * d.x + m[1][0] * d.y + m[2][0] * d.z, m[0][1] * d.x + m[1][1] * d.y + m[2][1] * d.z,
            m[0][2] * d.x + m[1][2] * d.y + m[2][2] * d.z};
}

Vec3 Frame::toParent(Vec3 p) const
{
    return Vec3{m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z} +
           o;
}

Frame Frame::then(const Frame& child) const
{
    Frame out;
    out.o = toParent(child.o);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            out.m[i][j] = 0;
            for (int k = 0; k < 3; k++)
                out.m[i][j] += m[i][k] * child.m[k][j];
        }
    return out;
}

float sdRoundBox(Vec3 p, Vec3 half, float radius)
{
    // half already includes the rounding: with half.x 1 and radius 0.2, the point (1, 0, 0) gives
    // q.x 0.2 and a result of 0. The radius must not exceed the smallest half extent.
    const Vec3 q{std::fabs(p.x) - half.x + radius, std::fabs(p.y) - half.y + radius, std::fabs(p.z) - half.z + radius};
    const Vec3 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
    return length(outside) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - radius;
}

float sdCapsule(Vec3 p, Vec3 a, Vec3 b, float radius)
{
    const Vec3 pa = p - a, ba = b - a;
    // Clamping keeps the nearest point between the two ends, which makes the caps round. a and b
    // must differ, or this divides zero by zero.
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return length(pa - ba * h) - radius;
}

float sdEllipsoid(Vec3 p, Vec3 r)
{
    const float k0 = length(Vec3{p.x / r.x, p.y / r.y, p.z / r.z});
    const float k1 = length(Vec3{p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)});
    // Zero on the surface, but in general only an estimate away from it. At the centre k1 is 0, so
    // the smallest radius serves as the depth.
    return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(r.x, std::min(r.y, r.z));
}

float sdCylinderZ(Vec3 p, float radius, float halfLength)
{
    const float dx = std::sqrt(p.x * p.x + p.y * p.y) - radius;
    const float dz = std::fabs(p.z) - halfLength;
    const float ox = std::max(dx, 0.0f), oz = std::max(dz, 0.0f);
    return std::min(std::max(dx, dz), 0.0f) + std::sqrt(ox * ox + oz * oz);
}

float smin(float a, float b, float k)
{
    // Where a and b differ by k or more this is the plain minimum. With a = b = 0.01 and k 0.02, h
    // is 0.5 and the result 0.005, so a joint swells by k / 4. k must be above 0.
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1 - h);
}

namespace {

struct Surface {
    Colour base;
    float specular;
    float shininess;
};

Surface surfaceOf(int material)
{
    switch (material) {
    case kMatBlued: return {{62, 70, 88}, 0.9f, 24};
    case kMatSteel: return {{150, 154, 160}, 0.8f, 30};
    case kMatDark: return {{34, 36, 40}, 0.35f, 12};
    case kMatSkin: return {{228, 164, 124}, 0.12f, 6};
    case kMatCloth: return {{96, 104, 54}, 0.02f, 2};
    case kMatWood: return {{140, 78, 34}, 0.3f, 10};
    case kMatBrass: return {{214, 160, 50}, 1.0f, 20};
    case kMatRedPlastic: return {{186, 30, 20}, 0.5f, 16};
    case kMatRubber: return {{44, 40, 36}, 0.1f, 4};
    default: return {{255, 0, 255}, 0, 1};
    }
}

Vec3 normalAt(const Scene& scene, Vec3 p)
{
    const float e = 0.0004f;
    // The differences are not divided by 2e, since normalize removes the scale anyway.
    return normalize(Vec3{scene(p + Vec3{e, 0, 0}).d - scene(p - Vec3{e, 0, 0}).d,
                          scene(p + Vec3{0, e, 0}).d - scene(p - Vec3{0, e, 0}).d,
                          scene(p + Vec3{0, 0, e}).d - scene(p - Vec3{0, 0, e}).d});
}

// Soft shadow towards the key light: thin parts (fingers on a grip) darken
// what lies under them.
float shadow(const Scene& scene, Vec3 p, Vec3 toLight)
{
    float lit = 1.0f;
    float t = 0.003f;
    for (int i = 0; i < 32 && t < 0.25f; i++) {
        const float d = scene(p + toLight * t).d;
        if (d < 0.0002f)
            return 0.25f;
        // The narrowest clearance relative to the distance travelled sets the softness: 0.005
        // clear at t 0.1 gives 0.6, so 0.7 of the light is returned.
        lit = std::min(lit, 12.0f * d / t);
        t += std::max(d, 0.002f);
    }
    return 0.25f + 0.75f * std::clamp(lit, 0.0f, 1.0f);
}

}  // namespace

Image renderScene(const Scene& scene, const Camera& camera, int x0, int y0, int w, int h, float maxDistance)
{
    Image image(w, h);
    const Vec3 key = normalize(Vec3{-0.55f, -0.75f, -0.4f});
    const Vec3 fill = normalize(Vec3{0.7f, 0.1f, -0.7f});
    for (int py = 0; py < h; py++)
        for (int px = 0; px < w; px++) {
            const Vec3 dir = normalize(
                Vec3{(x0 + px + 0.5f - camera.cx) / camera.focal, (y0 + py + 0.5f - camera.cy) / camera.focal, 1.0f});
            float t = 0.05f;
            Dist hit{1e9f, kMatNone};
            for (int step = 0; step < 160 && t < maxDistance; step++) {
                hit = scene(dir * t);
                if (hit.d < 0.00015f * t)
                    break;
                // Steps stop a tenth short because estimates such as sdEllipsoid's can overstate
                // the distance and carry a ray through a thin part.
                t += hit.d * 0.9f;
            }
            // A ray that used up its 160 steps while grazing a surface still counts as a hit
            // within four times the tolerance.
            if (t >= maxDistance || hit.d >= 0.00015f * t * 4)
                continue;
            const Vec3 p = dir * t;
            const Vec3 n = normalAt(scene, p);
            const Vec3 view = dir * -1.0f;
            const Surface s = surfaceOf(hit.material);
            const float diffuse = std::max(dot(n, key), 0.0f) * shadow(scene, p + n * 0.001f, key);
            const float fillLight = std::max(dot(n, fill), 0.0f) * 0.35f;
            const Vec3 half = normalize(key + view);
            // Specular highlight of the key light (Blinn-Phong), only where it lights the surface.
            const float highlight = s.specular * std::pow(std::max(dot(n, half), 0.0f), s.shininess) * diffuse;
            const float rim = std::pow(1.0f - std::max(dot(n, view), 0.0f), 3.0f) * 0.35f;
            const float light = 0.22f + 0.95f * diffuse + fillLight;
            Colour c = s.base * light + Colour{255, 250, 240} * highlight + Colour{150, 170, 200} * rim;
            image.set(px, py, c);
        }
    return image;
}

}  // namespace demo
