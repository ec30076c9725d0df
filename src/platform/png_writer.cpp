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
        auto widen = [](uint8_t v) { return static_cast<png_byte>((v & 63) << 2 | (v & 63) >> 4); };
        colormap[i].red = widen(palette6[i * 3]);
        colormap[i].green = widen(palette6[i * 3 + 1]);
        colormap[i].blue = widen(palette6[i * 3 + 2]);
    }
    *image = png_image{};
    image->version = PNG_IMAGE_VERSION;
    image->width = static_cast<png_uint_32>(width);
    image->height = static_cast<png_uint_32>(height);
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

bool platEncodePng(int width, int height, const uint8_t* pixels, const uint8_t* palette6, std::vector<uint8_t>* png)
{
    png_image image;
    png_color colormap[256];
    if (!describe(width, height, palette6, &image, colormap))
        return false;
    // Room for the pixels stored without compression, a filter byte a row and
    // the chunks around them is almost always enough for one pass; when it is
    // not, libpng tells the size needed and the second pass has it.
    png_alloc_size_t size = png_alloc_size_t(width + 1) * height + 4096;
    png->resize(size);
    bool ok = png_image_write_to_memory(&image, png->data(), &size, 0, pixels, width, colormap) != 0;
    if (!ok && size > png->size()) {
        png_image_free(&image);
        describe(width, height, palette6, &image, colormap);
        png->resize(size);
        ok = png_image_write_to_memory(&image, png->data(), &size, 0, pixels, width, colormap) != 0;
    }
    png->resize(ok ? size : 0);
    png_image_free(&image);
    return ok;
}
