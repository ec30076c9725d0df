/*
 * Turns an 8-bit screen and its 6-bit palette into an indexed PNG, either in a file or in a byte
 * vector. Both routes first pass through describe, which rejects empty sizes and widens the
 * palette. The file route then uses libpng's simplified image interface, while the memory route
 * writes row by row through callbacks, so that it can choose the compression level.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>

namespace {

// The image description and colour map of an 8-bit screen; false when it has
// no pixels.
bool describe(int width, int height, const uint8_t* palette6, png_image* image, png_color (&colormap)[256])
{
    if (width <= 0 || height <= 0)
        return false;
    for (int i = 0; i < 256; i++) {
        // Repeating the top two bits at the bottom makes the range reach full white: 63 becomes
        // 252 | 3 = 255, and 32 becomes 128 | 2 = 130.
        auto widen = [](uint8_t v) { return static_cast<png_byte>((v & 63) << 2 | (v & 63) >> 4); };
        colormap[i].red = widen(palette6[i * 3]);
        colormap[i].green = widen(palette6[i * 3 + 1]);
        colormap[i].blue = widen(palette6[i * 3 + 2]);
    }
    *image = png_image{};
    image->version = PNG_IMAGE_VERSION;
    image->width = static_cast<png_uint_32>(width);
    image->height = static_cast<png_uint_32>(height);
    // This format takes three-byte RGB entries, which is why an array of png_color can serve as
    // the colour map.
    image->format = PNG_FORMAT_RGB_COLORMAP;
    image->colormap_entries = 256;
    return true;
}

}  // namespace

bool platWritePng(const std::string& file, int width, int height, const uint8_t* pixels, const uint8_t* palette6)
{
    png_image image;
    png_color colormap[256];
    if (!describe(width, height, palette6, &image, colormap))
        return false;
    bool ok = png_image_write_to_file(&image, file.c_str(), 0, pixels, width, colormap) != 0;
    png_image_free(&image);
    return ok;
}

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given a null flush function, libpng would use its default, which treats the io pointer as a
// FILE; here it is a vector.
void flushNothing(png_structp) {}

// libpng reports errors by a long jump back here; nothing in this function
// needs a destructor run.
bool encodeIndexed(png_structp png, png_infop info, int width, int height, const uint8_t* pixels,
                   const png_color* colormap, int level, std::vector<uint8_t>* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, appendToVector, flushNothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colormap, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, pixels + size_t(y) * width);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool platEncodePng(int width, int height, const uint8_t* pixels, const uint8_t* palette6, std::vector<uint8_t>* png,
                   int level)
{
    png_image image;
    png_color colormap[256];
    // A rejected argument leaves the caller's vector untouched; a failure after this point leaves
    // it empty.
    if (!describe(width, height, palette6, &image, colormap) || level < -1 || level > 9)
        return false;
    png->clear();
    // Only a starting guess: 640 x 400 reserves 641 * 400 / 2 + 4096 = 132296 bytes, and the
    // vector grows beyond that if needed.
    png->reserve(size_t(width + 1) * height / 2 + 4096);
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    // info is null if either structure could not be made, so encoding is skipped.
    bool ok = info && encodeIndexed(writer, info, width, height, pixels, colormap, level, png);
    png_destroy_write_struct(&writer, &info);
    if (!ok)
        png->clear();
    return ok;
}
