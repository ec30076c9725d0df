#include "platform/view_layout.h"

#include <algorithm>
#include <cstdint>

namespace {

// With the 4:3 aspect a pixel is 6/5 as tall as wide.
constexpr int kTallNum = 6, kTallDen = 5;

// a / b rounded to the nearest whole number (b > 0, a >= 0).
int64_t roundDiv(int64_t a, int64_t b)
{
    return (2 * a + b) / (2 * b);
}

// a / b rounded down (b > 0), also for negative a.
int64_t floorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The rows' factor that goes with a columns' factor n: n itself for square
// pixels, the whole number nearest to 1.2 n for the 4:3 aspect.
int rowFactor(int n, PlatAspect aspect)
{
    return aspect == PlatAspect::Square ? n : static_cast<int>(roundDiv(int64_t{n} * kTallNum, kTallDen));
}

void centre(PlatView* view, int w, int h)
{
    view->picture = {(view->windowWidth - w) / 2, (view->windowHeight - h) / 2, w, h};
}

// The largest picture of the screen's shown proportions inside the window.
void layoutFit(PlatView* view, PlatAspect aspect)
{
    int64_t shownW = view->screenWidth, shownH = view->screenHeight;
    if (aspect == PlatAspect::FourByThree) {
        shownW *= kTallDen;
        shownH *= kTallNum;
    }
    int64_t w = view->windowWidth, h = view->windowHeight;
    if (w * shownH <= h * shownW)
        h = std::min(h, roundDiv(w * shownH, shownW));
    else
        w = std::min(w, roundDiv(h * shownW, shownH));
    centre(view, static_cast<int>(w), static_cast<int>(h));
    // The smallest whole factors that cover the picture: the smooth step then
    // shrinks by less than half, which blends each edge over at most one
    // window pixel (growing by up to twice would blend it over two).
    view->factorX = std::max(1, (view->picture.w + view->screenWidth - 1) / view->screenWidth);
    view->factorY = std::max(1, (view->picture.h + view->screenHeight - 1) / view->screenHeight);
}

// The largest whole factors that fit; false when not even 1 does.
bool layoutWhole(PlatView* view, PlatAspect aspect)
{
    for (int n = view->windowWidth / view->screenWidth; n >= 1; n--) {
        int m = rowFactor(n, aspect);
        if (int64_t{m} * view->screenHeight <= view->windowHeight) {
            view->factorX = n;
            view->factorY = m;
            centre(view, n * view->screenWidth, m * view->screenHeight);
            return true;
        }
    }
    return false;
}

}  // namespace

PlatView platLayoutView(int screenWidth, int screenHeight, int windowWidth, int windowHeight, PlatScaling scaling,
                        PlatAspect aspect)
{
    PlatView view;
    view.screenWidth = screenWidth;
    view.screenHeight = screenHeight;
    view.windowWidth = std::max(windowWidth, 0);
    view.windowHeight = std::max(windowHeight, 0);
    if (screenWidth <= 0 || screenHeight <= 0 || view.windowWidth == 0 || view.windowHeight == 0)
        return view;
    if (scaling == PlatScaling::Whole && layoutWhole(&view, aspect))
        return view;
    layoutFit(&view, aspect);
    return view;
}

void platOpeningWindowSize(int screenWidth, int screenHeight, PlatScaling scaling, PlatAspect aspect, int usableWidth,
                           int usableHeight, int* width, int* height)
{
    if (screenWidth <= 0 || screenHeight <= 0) {
        *width = *height = 1;
        return;
    }
    int roomW = std::max(usableWidth, 1) * 9 / 10, roomH = std::max(usableHeight, 1) * 9 / 10;
    PlatView whole = platLayoutView(screenWidth, screenHeight, roomW, roomH, PlatScaling::Whole, aspect);
    PlatView fit = platLayoutView(screenWidth, screenHeight, roomW, roomH, PlatScaling::Fit, aspect);
    const PlatView* chosen = &whole;
    if (scaling == PlatScaling::Fit) {
        int64_t shownH =
            aspect == PlatAspect::Square ? screenHeight : roundDiv(int64_t{screenHeight} * kTallNum, kTallDen);
        int64_t n = std::min<int64_t>(roomW / screenWidth, roomH / std::max<int64_t>(shownH, 1));
        if (n >= 2) {
            *width = static_cast<int>(n * screenWidth);
            *height = static_cast<int>(n * shownH);
            return;
        }
        chosen = &fit;
    }
    *width = std::max(chosen->picture.w, 1);
    *height = std::max(chosen->picture.h, 1);
}

bool platWindowToScreen(const PlatView& view, int wx, int wy, int* sx, int* sy)
{
    const PlatRect& p = view.picture;
    if (p.w <= 0 || p.h <= 0 || wx < p.x || wy < p.y || wx >= p.x + p.w || wy >= p.y + p.h)
        return false;
    *sx = static_cast<int>((2 * int64_t{wx - p.x} + 1) * view.screenWidth / (2 * int64_t{p.w}));
    *sy = static_cast<int>((2 * int64_t{wy - p.y} + 1) * view.screenHeight / (2 * int64_t{p.h}));
    return true;
}

void platScreenToWindow(const PlatView& view, int sx, int sy, int* wx, int* wy)
{
    const PlatRect& p = view.picture;
    if (view.screenWidth <= 0 || view.screenHeight <= 0) {
        *wx = p.x;
        *wy = p.y;
        return;
    }
    *wx = p.x + static_cast<int>(floorDiv((2 * int64_t{sx} + 1) * p.w, 2 * int64_t{view.screenWidth}));
    *wy = p.y + static_cast<int>(floorDiv((2 * int64_t{sy} + 1) * p.h, 2 * int64_t{view.screenHeight}));
}

int platScaleMotion(int delta, int screenLength, int pictureLength, int* carry)
{
    if (pictureLength <= 0) {
        *carry = 0;
        return 0;
    }
    int64_t total = int64_t{delta} * screenLength + *carry;
    int64_t steps = total / pictureLength;  // towards zero, so both directions carry alike
    *carry = static_cast<int>(total - steps * pictureLength);
    return static_cast<int>(steps);
}
