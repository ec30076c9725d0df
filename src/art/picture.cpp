/*
 * Decodes PNG and GIF bytes from memory into frames, and encodes tiles and RGBA pixels as PNG into
 * a byte vector. readPicture picks the decoder by the leading bytes, and each decoder pulls its
 * input through a callback that keeps a read position. libpng reports errors by a long jump, so
 * its calls sit in readPngPixels and writePng, whose working data lives in a struct of the caller;
 * giflib returns codes, which gifError turns into text. tileChunkText makes the text that
 * parseTileChunkText checks when a PNG is read back.
 */
#include "art/picture.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "art/art_file.h"

namespace art {

namespace {

// The sides are tested before the product, so the multiplication stays at or below 32767 * 32767.
// The pixel limit is the tighter one for squarish pictures: 8192 x 8192 is exactly 1 << 26 and
// passes, 8193 x 8192 does not.
bool tooLarge(size_t width, size_t height)
{
    return width == 0 || height == 0 || width > (size_t)kMaxPictureSide || height > (size_t)kMaxPictureSide ||
           width * height > kMaxPicturePixels;
}

std::string sizeText(size_t width, size_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// ---- PNG --------------------------------------------------------------------

// Everything libpng fills lives here, made before setjmp, so that a jump
// back from an error leaves nothing half-built on the stack.
struct PngRead {
    // Borrowed from the caller of readPng; at is the read position and never passes size.
    const uint8_t* data = nullptr;
    size_t size = 0, at = 0;
    // A fixed buffer, so that pngFail can fill it without allocating; a longer message is cut.
    char message[200] = "";
    png_uint_32 width = 0, height = 0;
    int colourType = 0, bitDepth = 0;
    std::vector<uint8_t> pixels;
    // Pointers into pixels, which must not be resized once they are set.
    std::vector<png_bytep> rows;
    png_color plte[256];
    // Entries of plte and trns at or above their counts are not filled and must not be read.
    int plteCount = 0;
    uint8_t trns[256];
    int trnsCount = 0;
    bool hasChunk = false;
    std::string chunk;
};

// libpng requires that its error handler does not return, so this one jumps back to the setjmp in
// readPngPixels. The message is copied first, as its text need not outlive the jump.
void pngFail(png_structp png, png_const_charp message)
{
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    png_longjmp(png, 1);
}

// Given to libpng in place of its default handler, which would print warnings to stderr.
void pngWarn(png_structp, png_const_charp) {}

void pngSource(png_structp png, png_bytep out, png_size_t count)
{
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    // The subtraction cannot wrap, since at stays within size. libpng wants exactly count bytes or
    // an error, and png_error does not return, so the copy below never runs short.
    if (r->size - r->at < count)
        png_error(png, "the file is cut short");
    std::memcpy(out, r->data + r->at, count);
    r->at += count;
}

// Called before and after the pixels, because a PNG may carry text chunks on either side of them.
// The second call sees the earlier texts again and simply takes them again. When several chunks
// have the keyword, the last one counts.
void takeText(png_structp png, png_infop info, PngRead* r)
{
    png_textp text = nullptr;
    int n = 0;
    png_get_text(png, info, &text, &n);
    for (int i = 0; i < n; i++)
        if (std::strcmp(text[i].key, kTileChunkKeyword) == 0 && text[i].text) {
            r->hasChunk = true;
            r->chunk.assign(text[i].text, text[i].text_length);
        }
}

// libpng's part of reading; false with r->message on an error.
bool readPngPixels(PngRead* r)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r, pngFail, pngWarn);
    if (!png) {
        std::snprintf(r->message, sizeof r->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A libpng error further down comes back here with setjmp returning non-zero, and both structs
    // are freed. Objects with destructors must not be made in this function after this point,
    // since a jump would skip them; whatever needs memory belongs in PngRead.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, r, pngSource);
    // libpng itself refuses a side above the limit while it reads the header; tooLarge below adds
    // the limit on the number of pixels.
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    r->width = png_get_image_width(png, info);
    r->height = png_get_image_height(png, info);
    r->colourType = png_get_color_type(png, info);
    r->bitDepth = png_get_bit_depth(png, info);
    if (tooLarge(r->width, r->height)) {
        std::snprintf(r->message, sizeof r->message, "too large: %u x %u", (unsigned)r->width, (unsigned)r->height);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (r->colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp plte = nullptr;
        // The table belongs to info and goes away with it, so it is copied out.
        if (png_get_PLTE(png, info, &plte, &r->plteCount) && plte)
            std::memcpy(r->plte, plte, sizeof(png_color) * (size_t)std::min(r->plteCount, 256));
        r->plteCount = std::min(r->plteCount, 256);
        png_bytep trns = nullptr;
        // tRNS may have fewer entries than the palette, or be absent, which leaves the count at 0.
        if (png_get_tRNS(png, info, &trns, &r->trnsCount, nullptr) && trns)
            std::memcpy(r->trns, trns, (size_t)std::clamp(r->trnsCount, 0, 256));
        r->trnsCount = std::clamp(r->trnsCount, 0, 256);
        png_set_packing(png);  // one byte per index
    } else {
        png_set_expand(png);  // low-depth grey to 8 bits, a tRNS colour to alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        // The filler applies only where the picture has no alpha by now, so every remaining colour
        // type ends as 8-bit RGBA and real alpha values are kept.
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Asked for before the update below, so that png_read_image runs the passes of an interlaced
    // picture itself and leaves complete rows.
    png_set_interlace_handling(png);
    // After this call info describes the rows as transformed, while r->colourType still names the
    // type stored in the file.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // A palette row of 100 pixels must take 100 bytes, any other row 400. readPng indexes pixels
    // by this layout, so a different one is an error.
    const size_t expected = r->colourType == PNG_COLOR_TYPE_PALETTE ? r->width : (size_t)r->width * 4;
    if (rowBytes != expected)
        png_error(png, "unexpected row layout");
    // At most 4 bytes for each of 1 << 26 pixels, or 256 MiB, thanks to the size check above.
    r->pixels.resize(rowBytes * r->height);
    r->rows.resize(r->height);
    for (png_uint_32 y = 0; y < r->height; y++)
        r->rows[y] = r->pixels.data() + rowBytes * y;
    png_read_image(png, r->rows.data());
    takeText(png, info, r);
    // Reads the chunks that follow the pixels; without it the second takeText would find nothing
    // new.
    png_read_end(png, info);
    takeText(png, info, r);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool readPng(const uint8_t* data, size_t size, std::vector<Picture>* frames, std::string* error)
{
    PngRead r;
    r.data = data;
    r.size = size;
    if (!readPngPixels(&r)) {
        *error = std::string("PNG: ") + r.message;
        return false;
    }
    Picture p;
    p.width = (int)r.width;
    p.height = (int)r.height;
    const size_t count = (size_t)p.width * p.height;
    p.rgb.resize(count);
    p.alpha.resize(count);
    if (r.colourType == PNG_COLOR_TYPE_PALETTE) {
        p.indexed = true;
        p.indices = r.pixels;
        for (int i = 0; i < r.plteCount; i++)
            p.colours.push_back({r.plte[i].red, r.plte[i].green, r.plte[i].blue});
        for (size_t i = 0; i < count; i++) {
            const uint8_t v = p.indices[i];
            // Checked before the lookup, because v indexes p.colours: with a palette of 16
            // colours, 15 is the last index allowed.
            if (v >= r.plteCount) {
                *error = "PNG: pixel colour " + std::to_string(v) + " is not in its palette of " +
                         std::to_string(r.plteCount);
                return false;
            }
            p.rgb[i] = p.colours[v];
            // Palette entries beyond the end of tRNS are opaque. With one tRNS entry, index 0
            // takes its alpha from there and index 1 gets 255.
            p.alpha[i] = v < r.trnsCount ? r.trns[v] : 255;
        }
    } else {
        for (size_t i = 0; i < count; i++) {
            p.rgb[i] = {r.pixels[i * 4], r.pixels[i * 4 + 1], r.pixels[i * 4 + 2]};
            p.alpha[i] = r.pixels[i * 4 + 3];
        }
    }
    if (r.hasChunk) {
        // A bad tile chunk refuses the whole picture instead of importing it without its offsets.
        // A PNG without the chunk passes, with hasTileChunk false.
        if (!parseTileChunkText(r.chunk, &p.picanm)) {
            *error = std::string("PNG: its ") + kTileChunkKeyword + " chunk is not valid: \"" + r.chunk + "\"";
            return false;
        }
        p.hasTileChunk = true;
    }
    frames->push_back(std::move(p));
    return true;
}

// ---- GIF --------------------------------------------------------------------

struct GifSource {
    // Borrowed bytes and the read position; giflib hands this struct back through UserData.
    const uint8_t* data;
    size_t size, at;
};

int gifRead(GifFileType* gif, GifByteType* out, int count)
{
    auto* s = static_cast<GifSource*>(gif->UserData);
    // Near the end fewer bytes than asked for are given, and the short count tells giflib that the
    // input is over. A negative count is taken as 0.
    const size_t n = std::min((size_t)std::max(count, 0), s->size - s->at);
    std::memcpy(out, s->data + s->at, n);
    s->at += n;
    return (int)n;
}

// Closes the decoder on whichever return readGif takes.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser()
    {
        int err;
        if (gif)
            DGifCloseFile(gif, &err);
    }
};

std::string gifError(int code)
{
    // giflib gives a null pointer for a code it does not know.
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "not readable");
}

bool readGif(const uint8_t* data, size_t size, std::vector<Picture>* frames, std::string* error)
{
    GifSource source{data, size, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&source, gifRead, &err);
    if (!gif) {
        *error = gifError(err);
        return false;
    }
    // Declared after source, so it is destroyed first and the decoder closes while its input still
    // exists.
    GifCloser closer{gif};
    const size_t width = (size_t)gif->SWidth, height = (size_t)gif->SHeight;
    if (tooLarge(width, height)) {
        *error = "GIF: too large: " + sizeText(width, height);
        return false;
    }
    const size_t count = width * height;
    // The canvas as shown, in indices (255 where nothing shows yet) and colours.
    std::vector<uint8_t> canvasIndex(count, 255), canvasAlpha(count, 0);
    std::vector<Rgb8> canvasRgb(count);
    std::vector<uint8_t> line;
    GraphicsControlBlock gcb{};
    // A zeroed block would name colour 0 as the transparent one, so the value for none has to be
    // set by hand.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    size_t framePixels = 0;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            *error = gifError(gif->Error);
            return false;
        }
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) {
                *error = gifError(gif->Error);
                return false;
            }
            // ext[0] is the length of the data that follows it. The block is kept until the next
            // image, because this extension stands before the frame it describes.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                DGifExtensionToGCB((size_t)ext[0], ext + 1, &gcb);
            // The remaining sub-blocks must be read even when they are of no use, or the next
            // record would be looked for in the middle of the extension. ext becomes null after
            // the last one.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                    *error = gifError(gif->Error);
                    return false;
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            *error = gifError(gif->Error);
            return false;
        }
        const GifImageDesc& d = gif->Image;
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map) {
            *error = "GIF: frame " + std::to_string(frames->size() + 1) + " has no colour table";
            return false;
        }
        if (d.Width <= 0 || d.Height <= 0 || (size_t)d.Width > (size_t)kMaxPictureSide ||
            (size_t)d.Height > (size_t)kMaxPictureSide) {
            *error = "GIF: frame " + std::to_string(frames->size() + 1) + " of " + sizeText(d.Width, d.Height);
            return false;
        }
        // Each frame is stored as a whole canvas, so the canvas size is added whatever the frame's
        // own size. With a canvas of 1024 x 1024 the 64th frame just reaches 1 << 26 pixels and
        // the 65th is refused.
        framePixels += count;
        if (framePixels > kMaxPicturePixels) {
            *error = "GIF: too many frames for its size";
            return false;
        }
        // Copied before anything is drawn, as DISPOSE_PREVIOUS has to bring back the canvas from
        // before this frame.
        const std::vector<uint8_t> beforeIndex = canvasIndex, beforeAlpha = canvasAlpha;
        const std::vector<Rgb8> beforeRgb = canvasRgb;
        line.resize((size_t)d.Width);
        // Interlaced frames come as rows 0, 8, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        const int passes = d.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; pass++) {
            const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
            // An interlaced frame of 10 rows arrives in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. A
            // pass whose start lies beyond the height has no rows and is skipped.
            for (int row = start; row < d.Height; row += step) {
                if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
                    *error = gifError(gif->Error);
                    return false;
                }
                const long y = (long)d.Top + row;
                // The test comes after DGifGetLine, because a row outside the canvas must still be
                // decoded to reach the one after it.
                if (y < 0 || y >= (long)height)
                    continue;
                for (int col = 0; col < d.Width; col++) {
                    const long x = (long)d.Left + col;
                    const int v = line[(size_t)col];
                    // A transparent pixel leaves the canvas alone, so the earlier frames show
                    // through.
                    if (x < 0 || x >= (long)width || v == gcb.TransparentColor)
                        continue;
                    const size_t i = (size_t)y * width + (size_t)x;
                    // An index beyond the colour table takes its first colour, which keeps the
                    // lookup inside Colors.
                    const GifColorType c = map->Colors[v < map->ColorCount ? v : 0];
                    canvasIndex[i] = (uint8_t)v;
                    canvasRgb[i] = {c.Red, c.Green, c.Blue};
                    canvasAlpha[i] = 255;
                }
            }
        }
        Picture p;
        p.width = (int)width;
        p.height = (int)height;
        p.rgb = canvasRgb;
        p.alpha = canvasAlpha;
        p.indexed = true;
        p.indices = canvasIndex;
        for (int i = 0; i < map->ColorCount && i < 256; i++)
            p.colours.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
        frames->push_back(std::move(p));
        // What the frame leaves for the next one.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int row = 0; row < d.Height; row++)
                for (int col = 0; col < d.Width; col++) {
                    const long y = (long)d.Top + row, x = (long)d.Left + col;
                    if (y < 0 || y >= (long)height || x < 0 || x >= (long)width)
                        continue;
                    const size_t i = (size_t)y * width + (size_t)x;
                    // Cleared means transparent here, not filled with the file's background
                    // colour. canvasRgb keeps its old value, which alpha 0 hides.
                    canvasIndex[i] = 255;
                    canvasAlpha[i] = 0;
                }
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvasIndex = beforeIndex;
            canvasAlpha = beforeAlpha;
            canvasRgb = beforeRgb;
        }
        // A control block holds for one frame. Without this reset, a following frame that has none
        // would inherit the transparent colour and the disposal.
        gcb = GraphicsControlBlock{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    if (frames->empty()) {
        *error = "GIF: no frames";
        return false;
    }
    return true;
}

// ---- writing ----------------------------------------------------------------

struct PngWrite {
    // The caller's vector; pngSink appends to it, so the encode functions empty it first.
    std::vector<uint8_t>* out;
    std::vector<png_bytep> rows;
    png_color plte[256];
    uint8_t trns[256];
    // Empty means that no tile chunk is written.
    std::string chunkText;
};

void pngSink(png_structp png, png_bytep data, png_size_t count)
{
    auto* w = static_cast<PngWrite*>(png_get_io_ptr(png));
    w->out->insert(w->out->end(), data, data + count);
}

// Nothing is buffered, but libpng needs a function here: given null, it would use its default,
// which flushes a FILE.
void pngFlush(png_structp) {}

// The message is dropped, as the encode functions report a failure by false alone. The jump is
// still needed, since a libpng error handler may not return.
void pngWriteFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// colourType PNG_COLOR_TYPE_PALETTE (one byte a pixel) or RGBA.
bool writePng(PngWrite* w, int width, int height, const uint8_t* pixels, int colourType)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteFail, pngWarn);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // As in readPngPixels, a later error lands here. The vectors that grow meanwhile belong to
    // PngWrite and the caller, so the jump skips none of their destructors.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, w, pngSink, pngFlush);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const size_t rowBytes = (size_t)width * (colourType == PNG_COLOR_TYPE_PALETTE ? 1 : 4);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, w->plte, 256);
        png_set_tRNS(png, info, w->trns, 256, nullptr);
    }
    png_text text{};
    // The text must be in info before png_write_png, which then writes it ahead of the image data.
    if (!w->chunkText.empty()) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>(kTileChunkKeyword);
        text.text = w->chunkText.data();
        text.text_length = w->chunkText.size();
        png_set_text(png, info, &text, 1);
    }
    w->rows.resize((size_t)height);
    // libpng's row type is not const, but with the identity transform the rows are only read.
    for (int y = 0; y < height; y++)
        w->rows[(size_t)y] = const_cast<png_bytep>(pixels + rowBytes * (size_t)y);
    png_set_rows(png, info, w->rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool readPicture(const uint8_t* data, size_t size, std::vector<Picture>* frames, std::string* error)
{
    // Emptied first, so frames from an earlier call are gone even when this one fails.
    frames->clear();
    static const uint8_t kPngMark[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is tested first, so memcmp does not read past a shorter input.
    if (size >= 8 && std::memcmp(data, kPngMark, 8) == 0)
        return readPng(data, size, frames, error);
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return readGif(data, size, frames, error);
    *error = "neither a PNG nor a GIF picture";
    return false;
}

std::string tileChunkText(int32_t picanm)
{
    const Picanm p = picanmFields(picanm);
    return "xoffset=" + std::to_string(p.xoffset) + " yoffset=" + std::to_string(p.yoffset) +
           " frames=" + std::to_string(p.frames) + " kind=" + std::to_string(p.kind) +
           " speed=" + std::to_string(p.speed) + " view=" + std::to_string(p.view) + " bit5=" + std::to_string(p.bit5);
}

// Fields may come in any order, separated by white space; when one is repeated, its last value
// counts. *picanm is written only after all seven have been seen, so a refused text leaves it
// unchanged.
bool parseTileChunkText(const std::string& text, int32_t* picanm)
{
    struct Field {
        const char* name;
        int low, high;
        int* value;
        bool seen;
    };
    Picanm p;
    Field fields[] = {{"xoffset", -128, 127, &p.xoffset, false},
                      {"yoffset", -128, 127, &p.yoffset, false},
                      {"frames", 0, 31, &p.frames, false},
                      {"kind", 0, 3, &p.kind, false},
                      {"speed", 0, 15, &p.speed, false},
                      {"view", 0, 15, &p.view, false},
                      {"bit5", 0, 1, &p.bit5, false}};
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos)
            return false;
        // Split at the first equals sign: xoffset=-12 gives the name xoffset and the value -12. A
        // name that matches no field passes through the loop below without effect.
        const std::string name = word.substr(0, eq), value = word.substr(eq + 1);
        for (Field& f : fields) {
            if (name != f.name)
                continue;
            char* end = nullptr;
            const long v = std::strtol(value.c_str(), &end, 10);
            // strtol reads an empty value as 0, so that is refused separately. In 12x it stops at
            // the x, which *end shows, and a number too large for long comes back as the largest
            // long, which is above each upper limit.
            if (value.empty() || *end != '\0' || v < f.low || v > f.high)
                return false;
            *f.value = (int)v;
            f.seen = true;
        }
    }
    for (const Field& f : fields)
        if (!f.seen)
            return false;
    *picanm = picanmWord(p);
    return true;
}

bool encodeTilePng(int width, int height, const uint8_t* indices, const GamePalette& palette, bool withChunk,
                   int32_t picanm, std::vector<uint8_t>* png)
{
    // Refused before the vector is cleared, so png keeps its contents for an empty size. indices
    // must hold width * height bytes.
    if (width <= 0 || height <= 0)
        return false;
    png->clear();
    PngWrite w{png, {}, {}, {}, withChunk ? tileChunkText(picanm) : std::string()};
    for (int i = 0; i < 256; i++) {
        w.plte[i] = {palette[i].r, palette[i].g, palette[i].b};
        // Entry 255 gets alpha 0 and the others 255, so a PNG written here reads back with the
        // same pixels transparent.
        w.trns[i] = i == 255 ? 0 : 255;
    }
    return writePng(&w, width, height, indices, PNG_COLOR_TYPE_PALETTE);
}

bool encodeRgbaPng(int width, int height, const uint8_t* rgba, std::vector<uint8_t>* png)
{
    if (width <= 0 || height <= 0)
        return false;
    png->clear();
    // The palette fields stay zero; writePng does not use them for this colour type.
    PngWrite w{png, {}, {}, {}, {}};
    return writePng(&w, width, height, rgba, PNG_COLOR_TYPE_RGB_ALPHA);
}

}  // namespace art
