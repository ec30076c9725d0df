// Reads back an indexed 8-bit PNG with libpng, for checking snapshots.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct IndexedPng {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // palette indices, row by row
    std::vector<png_color> palette;
    // Both coordinates must lie inside the picture, as the index is not checked.
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// False when the file is missing, not a PNG, or not 8-bit palette-based.
inline bool readIndexedPng(const std::string& file, IndexedPng* out)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return false;
    // With no error handlers given, libpng reports errors by jumping back to the setjmp below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Declared before setjmp, so that an error jump does not skip its destructor.
    std::vector<png_bytep> rows;
    bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_info(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
            out->width = static_cast<int>(png_get_image_width(png, info));
            out->height = static_cast<int>(png_get_image_height(png, info));
            png_colorp palette = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &palette, &count);
            // The entries belong to libpng and go away with info, so they are copied.
            out->palette.assign(palette, palette + count);
            out->pixels.assign(static_cast<size_t>(out->width) * out->height, 0);
            rows.resize(out->height);
            for (int y = 0; y < out->height; y++)
                rows[y] = out->pixels.data() + static_cast<size_t>(y) * out->width;
            png_read_image(png, rows.data());
            // Set after the last read call, so an error jump still finds it false, though out may
            // be partly filled by then.
            ok = true;
        }
    }
    // Reached on success and after an error jump alike.
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(f);
    return ok;
}
