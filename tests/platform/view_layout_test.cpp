/*
 * Checks the arithmetic that places a 640 x 400 screen in a window, without opening one.
 * platLayoutView gives the picture's rectangle and the pixel factors, and the resulting PlatView
 * is what the pointer functions use to convert between window and screen positions. The opening
 * size and the scaling of relative motion are worked out apart from it. Expected values are
 * written as whole numbers, so a change in rounding shows up as a failure.
 */
#include "platform/view_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr PlatScaling kFit = PlatScaling::Fit, kWhole = PlatScaling::Whole;
constexpr PlatAspect kSquare = PlatAspect::Square, kTall = PlatAspect::FourByThree;

// Label for failure messages, such as "fit 4:3 1280x800", since the table rows have no names.
std::string describe(PlatScaling scaling, PlatAspect aspect, int w, int h)
{
    return std::string(scaling == kFit ? "fit " : "whole ") + (aspect == kSquare ? "square " : "4:3 ") +
           std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

TEST(ViewLayout, PictureAndFactorsForWindowAndModes)
{
    // Fit rounds its factors up: 1229 columns for 640 is 1.92, so 2, and 480 lines for 400 is 1.2,
    // so 2. An odd margin leaves the smaller half on the left or top: (1366 - 1229) / 2 = 68.5
    // gives 68. Whole rounds the row factor to the nearest number and then asks whether the result
    // fits.
    const struct {
        PlatScaling scaling;
        PlatAspect aspect;
        int windowW, windowH;
        PlatRect picture;
        int factorX, factorY;
    } cases[] = {
        // Fit: as large as the aspect allows, centred; factors cover the picture.
        {kFit, kSquare, 1280, 800, {0, 0, 1280, 800}, 2, 2},
        {kFit, kSquare, 1366, 768, {68, 0, 1229, 768}, 2, 2},  // 768 x 1.6 = 1228.8
        {kFit, kSquare, 1920, 1080, {96, 0, 1728, 1080}, 3, 3},
        {kFit, kSquare, 400, 700, {0, 225, 400, 250}, 1, 1},  // narrow: bars above and below
        {kFit, kSquare, 640, 400, {0, 0, 640, 400}, 1, 1},
        {kFit, kSquare, 1, 1, {0, 0, 1, 1}, 1, 1},
        {kFit, kTall, 1280, 800, {106, 0, 1067, 800}, 2, 2},  // 800 x 4/3 = 1066.7
        {kFit, kTall, 1920, 1080, {240, 0, 1440, 1080}, 3, 3},
        {kFit, kTall, 640, 480, {0, 0, 640, 480}, 1, 2},
        {kFit, kTall, 1280, 2000, {0, 520, 1280, 960}, 2, 3},
        // Whole: the largest whole factors that fit, else as Fit.
        {kWhole, kSquare, 1280, 800, {0, 0, 1280, 800}, 2, 2},
        {kWhole, kSquare, 1366, 768, {363, 184, 640, 400}, 1, 1},
        {kWhole, kSquare, 1920, 1080, {320, 140, 1280, 800}, 2, 2},
        {kWhole, kSquare, 2000, 1300, {40, 50, 1920, 1200}, 3, 3},
        {kWhole, kSquare, 600, 400, {0, 12, 600, 375}, 1, 1},      // smaller than the screen
        {kWhole, kTall, 1920, 1080, {320, 140, 1280, 800}, 2, 2},  // 2 x 2.4 rows: 2
        {kWhole, kTall, 1920, 1600, {0, 0, 1920, 1600}, 3, 4},     // 3 x 1.2 = 3.6: 4
        {kWhole, kTall, 2600, 2000, {20, 0, 2560, 2000}, 4, 5},
        {kWhole, kTall, 3200, 2400, {0, 0, 3200, 2400}, 5, 6},  // exactly 4:3
    };
    for (const auto& c : cases) {
        PlatView view = platLayoutView(640, 400, c.windowW, c.windowH, c.scaling, c.aspect);
        std::string what = describe(c.scaling, c.aspect, c.windowW, c.windowH);
        EXPECT_EQ(view.windowWidth, c.windowW) << what;
        EXPECT_EQ(view.windowHeight, c.windowH) << what;
        EXPECT_EQ(view.picture.x, c.picture.x) << what;
        EXPECT_EQ(view.picture.y, c.picture.y) << what;
        EXPECT_EQ(view.picture.w, c.picture.w) << what;
        EXPECT_EQ(view.picture.h, c.picture.h) << what;
        EXPECT_EQ(view.factorX, c.factorX) << what;
        EXPECT_EQ(view.factorY, c.factorY) << what;
    }
}

TEST(ViewLayout, WindowOfNoSizeShowsNothing)
{
    for (PlatScaling scaling : {kFit, kWhole}) {
        // One side of zero or less is enough to leave no picture.
        for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 800}, std::pair{1280, 0}, std::pair{-5, 100}}) {
            PlatView view = platLayoutView(640, 400, w, h, scaling, kSquare);
            EXPECT_EQ(view.picture.w, 0) << w << "x" << h;
            EXPECT_EQ(view.picture.h, 0) << w << "x" << h;
            int sx, sy;
            // With an empty picture no window position belongs to the screen, not even its origin.
            EXPECT_FALSE(platWindowToScreen(view, 0, 0, &sx, &sy));
        }
    }
}

TEST(ViewLayout, OpeningSizeFitsNineTenthsOfTheDesktop)
{
    // On 1920 x 1080 the room is 1728 x 972, and 1280 x 800 is the largest whole multiple in it.
    // On 1366 x 740 it is 1229 x 666: Fit fills the height and gets 666 x 1.6 = 1066 columns,
    // while Whole stays at 640 x 400.
    const struct {
        PlatScaling scaling;
        PlatAspect aspect;
        int usableW, usableH;
        int w, h;
    } cases[] = {
        {kFit, kSquare, 1920, 1080, 1280, 800},
        {kFit, kSquare, 1600, 1200, 1280, 800},
        {kFit, kSquare, 3840, 2160, 2560, 1600},
        {kFit, kSquare, 1366, 740, 1066, 666},  // twice does not fit: the room filled
        {kFit, kSquare, 300, 200, 270, 169},
        {kFit, kTall, 1920, 1080, 1280, 960},
        {kFit, kTall, 1366, 740, 888, 666},
        {kWhole, kSquare, 1366, 740, 640, 400},
        {kWhole, kSquare, 1920, 1080, 1280, 800},
        {kWhole, kTall, 1920, 1080, 1280, 800},
        {kWhole, kTall, 3840, 2160, 1920, 1600},  // 4 x 5 would be 2000 tall: 3 x 4
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        platOpeningWindowSize(640, 400, c.scaling, c.aspect, c.usableW, c.usableH, &w, &h);
        std::string what = describe(c.scaling, c.aspect, c.usableW, c.usableH);
        EXPECT_EQ(w, c.w) << what;
        EXPECT_EQ(h, c.h) << what;
    }
}

// Every screen pixel's centre lands in the picture and maps back to itself
// wherever the picture is at least as large as the screen; the pixels just
// outside the picture belong to no screen pixel.
TEST(ViewLayout, PointerMapsBetweenWindowAndScreen)
{
    // No picture here is smaller than the screen in either direction. A smaller one would put
    // several screen pixels on one window pixel and the way back could not be exact.
    const PlatView views[] = {
        platLayoutView(640, 400, 1280, 800, kFit, kSquare),   platLayoutView(640, 400, 1366, 768, kFit, kSquare),
        platLayoutView(640, 400, 1920, 1080, kFit, kTall),    platLayoutView(640, 400, 1280, 800, kFit, kTall),
        platLayoutView(640, 400, 1366, 768, kWhole, kSquare), platLayoutView(640, 400, 1920, 1600, kWhole, kTall),
    };
    for (const PlatView& view : views) {
        const PlatRect& p = view.picture;
        std::string what = std::to_string(view.windowWidth) + "x" + std::to_string(view.windowHeight) + " picture " +
                           std::to_string(p.w) + "x" + std::to_string(p.h);
        for (int sy = 0; sy < 400; sy++) {
            for (int sx = 0; sx < 640; sx++) {
                int wx, wy, bx = -1, by = -1;
                platScreenToWindow(view, sx, sy, &wx, &wy);
                // ASSERT ends the test at the first bad pixel instead of reporting up to 256000 of
                // them.
                ASSERT_TRUE(platWindowToScreen(view, wx, wy, &bx, &by)) << what << " at " << sx << "," << sy;
                ASSERT_EQ(bx, sx) << what;
                ASSERT_EQ(by, sy) << what;
            }
        }
        // The picture's first and last pixels must map to the screen's corners.
        int sx = -1, sy = -1;
        EXPECT_TRUE(platWindowToScreen(view, p.x, p.y, &sx, &sy)) << what;
        EXPECT_EQ(sx, 0);
        EXPECT_EQ(sy, 0);
        EXPECT_TRUE(platWindowToScreen(view, p.x + p.w - 1, p.y + p.h - 1, &sx, &sy)) << what;
        EXPECT_EQ(sx, 639);
        EXPECT_EQ(sy, 399);
        // One pixel beyond each side: x + w and y + h already lie outside the rectangle.
        for (auto [wx, wy] :
             {std::pair{p.x - 1, p.y}, std::pair{p.x, p.y - 1}, std::pair{p.x + p.w, p.y}, std::pair{p.x, p.y + p.h}}) {
            EXPECT_FALSE(platWindowToScreen(view, wx, wy, &sx, &sy)) << what << " at " << wx << "," << wy;
        }
        // Off-screen pixels land outside the picture, on their own side.
        int wx, wy;
        // Positions left of the screen must round down, not towards zero. In a picture 1229 wide
        // the centre of column -1 lies 0.96 pixels left of the edge, and dropping the fraction
        // would put it on the picture's first column.
        platScreenToWindow(view, -1, 400, &wx, &wy);
        EXPECT_LT(wx, p.x) << what;
        EXPECT_GE(wy, p.y + p.h) << what;
    }
}

TEST(ViewLayout, ShrunkPictureMapsEveryWindowPixelIntoTheScreen)
{
    // The picture spans the full window width with bars above and below, so only the rows start at
    // an offset. One window pixel covers 1.6 screen pixels, so some screen pixels are never hit.
    PlatView view = platLayoutView(640, 400, 400, 700, kFit, kSquare);  // 400 x 250
    for (int wy = view.picture.y; wy < view.picture.y + view.picture.h; wy++) {
        for (int wx = 0; wx < 400; wx++) {
            int sx, sy;
            ASSERT_TRUE(platWindowToScreen(view, wx, wy, &sx, &sy));
            ASSERT_TRUE(sx >= 0 && sx < 640 && sy >= 0 && sy < 400) << wx << "," << wy;
        }
    }
    int sx, sy;
    platWindowToScreen(view, 399, view.picture.y + 249, &sx, &sy);
    EXPECT_EQ(sx, 639);  // (2 x 399 + 1) x 640 / 800 = 639.2
    EXPECT_EQ(sy, 399);  // (2 x 249 + 1) x 400 / 500 = 399.2
}

TEST(ViewLayout, MotionIsScaledToScreenPixelsWithTheFractionCarried)
{
    // Each step is delta x screen / picture, cut towards zero, with the rest kept for the next
    // call. At 640 on 1280 a delta of 1 is worth a half: the first gives 0, the second completes a
    // pixel. A picture of size 0 must give 0 and not divide.
    const struct {
        int screen, picture;
        std::vector<int> deltas, steps;
    } cases[] = {
        {640, 1280, {1, 1, 1, 1}, {0, 1, 0, 1}},     // twice the size: half the pixels
        {640, 1280, {-1, -1, 1, 1}, {0, -1, 0, 1}},  // both directions alike
        {640, 1280, {1, -1, 1, -1}, {0, 0, 0, 0}},   // jitter does not creep
        {400, 1080, {108, 27, 0}, {40, 10, 0}},      // 4:3 fullscreen rows: 2.7 window pixels a screen pixel
        {640, 400, {5, 1}, {8, 1}},                  // a shrunk picture counts more
        {640, 0, {10}, {0}},                         // no picture, no motion
    };
    for (const auto& c : cases) {
        // Starts at zero for each row and lives through all its deltas; a fresh carry per call
        // would lose the fractions.
        int carry = 0;
        for (size_t i = 0; i < c.deltas.size(); i++)
            EXPECT_EQ(platScaleMotion(c.deltas[i], c.screen, c.picture, &carry), c.steps[i])
                << c.screen << " on " << c.picture << ", step " << i;
    }
    // A long slow sweep loses nothing: 3000 window pixels over 1229 for 640.
    int carry = 0, total = 0;
    for (int i = 0; i < 1000; i++)
        total += platScaleMotion(3, 640, 1229, &carry);
    // Each delta of 3 is worth 1.56 screen pixels. Without the carry the sum would be 1000; with
    // it the total is 1562, the same as scaling the whole sweep at once.
    EXPECT_EQ(total, 3000 * 640 / 1229);
}
