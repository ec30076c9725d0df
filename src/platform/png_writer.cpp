#include "platform/png_writer.h"

#include <png.h>

bool platWritePng(const std::string& file, int width, int height, const uint8_t* pixels, const uint8_t* palette6)
{
    if (width <= 0 || height <= 0)
        return false;
    png_color colormap[256];
    for (int i = 0; i < 256; i++) {
        auto widen = [](uint8_t v) { return static_cast<png_byte>((v & 63) << 2 | (v & 63) >> 4); };
        colormap[i].red = widen(palette6[i * 3]);
        colormap[i].green = widen(palette6[i * 3 + 1]);
        colormap[i].blue = widen(palette6[i * 3 + 2]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    bool ok = png_image_write_to_file(&image, file.c_str(), 0, pixels, width, colormap) != 0;
    png_image_free(&image);
    return ok;
}
