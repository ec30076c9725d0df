// A 640 x 400 frame in memory bound to page 0 of the MCGA driver, as the
// screen module binds the engine's frame.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "video/vga.h"
#include "video/video.h"

// Gives each test a fresh frame and freshly reset video state. Drawing goes through the driver's
// page table into the vector, and at(), lit() and litBox() read that same memory back.
class FrameTest : public ::testing::Test {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;
    using Pixel = std::pair<int, int>;

    std::vector<uint8_t> frame = std::vector<uint8_t>(kWidth * kHeight, 0);

    void SetUp() override
    {
        vgaReset();
        videoReset();
        gfxReset();
        ASSERT_EQ(gFindMode(320, 200, 256, CHAIN256), 1);
        // The page borrows the vector's storage, so frame must not be resized during a test. Its
        // row length, the gYLookup steps and the indexing in at() must all use kWidth.
        gPageTable[0].begin = frame.data();
        gPageTable[0].size = kWidth * kHeight;
        gPageTable[0].bytesPerRow = kWidth;
        for (int i = 0; i < kYLookupRows; i++)
            gYLookup[i] = i * kWidth;
        gfxSetClip(0, 0, kWidth, kHeight);
    }
    uint8_t at(int x, int y) const { return frame[y * kWidth + x]; }
    // Lit means nonzero, so anything drawn in colour 0 goes unseen here.
    std::set<Pixel> lit() const
    {
        std::set<Pixel> pixels;
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
                if (at(x, y))
                    pixels.insert({x, y});
        return pixels;
    }
    // The bounding box of the lit pixels: left, top, right, bottom (exclusive).
    Rect litBox() const
    {
        // Starting inside out lets the first pixel set all four sides, and leaves 640, 400, 0, 0
        // when nothing is lit.
        Rect box = {kWidth, kHeight, 0, 0};
        for (const Pixel& p : lit()) {
            box.left = std::min(box.left, p.first);
            box.top = std::min(box.top, p.second);
            box.right = std::max(box.right, p.first + 1);
            box.bottom = std::max(box.bottom, p.second + 1);
        }
        return box;
    }
    void clear() { std::fill(frame.begin(), frame.end(), 0); }
};

inline bool operator==(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
