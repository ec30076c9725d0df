/*
 * Encodes palette-indexed frames as an animated GIF in memory. The constructor opens giflib and
 * writes the screen, the palette and the optional loop block; addFrame stores what changed against
 * a kept copy of the frame before, so frames must come in display order; finish closes the stream
 * and hands over the bytes. The first error is latched and makes later calls fail, so a caller may
 * wait for finish to learn of it. frameDelays works out the delays that addFrame takes.
 */
#include "kaftool/gifwriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>

namespace {

// giflib's output callback: it appends to the vector given to EGifOpen as user data and returns
// the full length, since giflib takes a short count as a write error.
int writeToVector(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

}  // namespace

std::vector<int> frameDelays(int n, int ticksPerFrame, int unitsPerSecond)
{
    std::vector<int> delays;
    int64_t shown = 0;  // units given so far
    // Each delay is the difference of two rounded end times, so rounding errors cannot pile up: 3
    // frames of 2 ticks at 100 units a second end at 2, 3 and 5, giving delays 2, 1, 2.
    for (int i = 1; i <= n; i++) {
        // The end of frame i, rounded to the nearest unit.
        int64_t end = (int64_t(i) * ticksPerFrame * unitsPerSecond + 60) / 120;
        delays.push_back(static_cast<int>(std::min<int64_t>(end - shown, INT_MAX)));
        shown = end;
    }
    return delays;
}

GifWriter::GifWriter(int width, int height, const uint8_t* palette6, bool loop) : width(width), height(height)
{
    // giflib keeps the address of out, so the writer must stay where it is while gif is open.
    gif = EGifOpen(&out, writeToVector, &errorCode);
    if (!gif) {
        failed = true;
        return;
    }
    GifColorType colours[256];
    for (int i = 0; i < 256; i++) {
        // Repeats the top two of the six bits at the bottom, so that 0 stays 0 and 63 becomes 252
        // | 3 = 255.
        auto widen = [](uint8_t v) { return static_cast<GifByteType>((v & 63) << 2 | (v & 63) >> 4); };
        colours[i].Red = widen(palette6[i * 3]);
        colours[i].Green = widen(palette6[i * 3 + 1]);
        colours[i].Blue = widen(palette6[i * 3 + 2]);
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // Must come before the screen descriptor, which writes the file's signature: the extensions
    // need GIF89a.
    EGifSetGifVersion(gif, true);
    check(EGifPutScreenDesc(gif, width, height, 8, 0, map));
    GifFreeMapObject(map);
    if (loop) {
        // The application block that asks viewers to loop forever.
        static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType kForever[] = {1, 0, 0};
        check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
        check(EGifPutExtensionBlock(gif, sizeof kNetscape, kNetscape));
        check(EGifPutExtensionBlock(gif, sizeof kForever, kForever));
        check(EGifPutExtensionTrailer(gif));
    }
}

GifWriter::~GifWriter()
{
    if (gif)
        EGifCloseFile(gif, &errorCode);
}

bool GifWriter::check(int result)
{
    if (result == GIF_ERROR && !failed) {
        failed = true;
        errorCode = gif ? gif->Error : errorCode;
    }
    return !failed;
}

bool GifWriter::addFrame(const uint8_t* pixels, int delay)
{
    if (failed)
        return false;
    // The rectangle that differs from the frame before; the first frame is
    // whole, and an unchanged one is a single pixel.
    int left = 0, top = 0, right = width - 1, bottom = height - 1;
    if (!previous.empty()) {
        left = width;
        top = height;
        right = bottom = -1;
        for (int y = 0; y < height; y++) {
            const uint8_t* row = pixels + size_t(y) * width;
            const uint8_t* before = previous.data() + size_t(y) * width;
            int x0 = 0, x1 = width - 1;
            while (x0 < width && row[x0] == before[x0])
                x0++;
            if (x0 == width)
                continue;
            // Needs no bound: the differing pixel at x0 stops it.
            while (row[x1] == before[x1])
                x1--;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0)
            left = right = top = bottom = 0;
    }
    const int w = right - left + 1, h = bottom - top + 1;
    // Inside the rectangle, the pixels that stay as they were become runs
    // of a colour the frame's changed pixels do not use, made transparent:
    // long runs of one code pack far better than the picture under them.
    int transparent = NO_TRANSPARENT_COLOR;
    if (!previous.empty()) {
        bool used[256] = {};
        for (int y = top; y <= bottom; y++) {
            const uint8_t* row = pixels + size_t(y) * width;
            const uint8_t* before = previous.data() + size_t(y) * width;
            for (int x = left; x <= right; x++)
                if (row[x] != before[x])
                    used[row[x]] = true;
        }
        // The lowest free index is taken; if the changed pixels use all 256, none is transparent
        // and the rectangle is stored in full.
        const bool* unused = std::find(used, used + 256, false);
        if (unused != used + 256)
            transparent = int(unused - used);
    }
    GraphicsControlBlock control{};
    // The picture stays on screen, because the next frame's transparent pixels and the area
    // outside its rectangle rely on it.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = std::clamp(delay, 0, 65535);
    control.TransparentColor = transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));
    check(EGifPutImageDesc(gif, left, top, w, h, false, nullptr));
    std::vector<GifPixelType> line(w);
    for (int y = top; y <= bottom && !failed; y++) {
        const uint8_t* row = pixels + size_t(y) * width + left;
        if (transparent == NO_TRANSPARENT_COLOR) {
            std::copy_n(row, w, line.begin());
        } else {
            // With 1 7 3 4 before and 7 7 3 9 now, and 0 as the transparent index, the line
            // becomes 7 7 0 9.
            const uint8_t* before = previous.data() + size_t(y) * width + left;
            // An unchanged pixel may show either way; it keeps its colour
            // where that goes on the run before it.
            for (int x = 0; x < w; x++)
                line[x] = row[x] != before[x] || (x > 0 && line[x - 1] == row[x]) ? row[x] : GifPixelType(transparent);
        }
        check(EGifPutLine(gif, line.data(), w));
    }
    previous.assign(pixels, pixels + size_t(width) * height);
    return !failed;
}

bool GifWriter::finish(std::vector<uint8_t>* bytes, std::string* error)
{
    if (gif && !failed) {
        int closeError = 0;
        if (EGifCloseFile(gif, &closeError) == GIF_ERROR) {
            failed = true;
            errorCode = closeError;
        }
        // The close has written the trailer into out and freed gif, so the destructor must not
        // close it again.
        gif = nullptr;
    }
    if (failed) {
        const char* text = GifErrorString(errorCode);
        *error = std::string("cannot be made: ") + (text ? text : "giflib failed");
        return false;
    }
    *bytes = std::move(out);
    return true;
}
