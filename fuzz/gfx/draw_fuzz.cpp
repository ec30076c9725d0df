// Fonts and pictures of arbitrary bytes: those that pass the checks must draw
// anywhere on and around the screen without touching memory outside it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "video/video.h"

namespace {

constexpr int kWidth = 640, kHeight = 400;

void bindFrame(std::vector<uint8_t>& frame)
{
    if (!Video.Init)
        gFindMode(320, 200, 256, CHAIN256);
    gPageTable[0].begin = frame.data();
    gPageTable[0].size = kWidth * kHeight;
    gPageTable[0].bytesPerRow = kWidth;
    for (int i = 0; i < kYLookupRows; i++)
        gYLookup[i] = i * kWidth;
    gfxSetClip(0, 0, kWidth, kHeight);
}

const int32_t kPositions[][2] = {{0, 0}, {-300, -300}, {630, 390}, {-3, 200}, {320, -7}, {639, 399}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<uint8_t> frame(kWidth * kHeight);
    bindFrame(frame);
    // Copied so the structs are aligned as the resource cache aligns them.
    std::vector<uint8_t> bytes(data, data + size);
    int32_t length = static_cast<int32_t>(size);

    const auto* font = reinterpret_cast<const ZFONT*>(bytes.data());
    if (gfxFontValid(font, length)) {
        char text[257];
        for (int i = 0; i < 256; i++)
            text[i] = static_cast<char>(i == 0 ? '&' : i);
        text[256] = '\0';
        for (const auto& p : kPositions) {
            gfxDrawText(p[0], p[1], 15, text, font);
            gfxDrawLabel(p[0], p[1], 15, text, font);
        }
        gfxGetTextLen(text, font);
        gfxFindTextPos(text, font, 100);
    }

    const auto* zbm = reinterpret_cast<const ZBITMAP*>(bytes.data());
    if (gfxBitmapValid(zbm, length)) {
        for (const auto& p : kPositions)
            gfxDrawBitmap(zbm, p[0], p[1]);
        // Run-length pictures are drawn by the driver unclipped, so only whole on the screen.
        if (zbm->bitModel == BM_RLE && zbm->cols <= kWidth && zbm->rows <= kHeight)
            Video.BlitRLE2V(zbm, 0, 0, 0);
    }
    return 0;
}
