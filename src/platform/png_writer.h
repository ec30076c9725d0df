// Writes an 8-bit screen as an indexed PNG: the pixel values are the palette
// indices, the palette is the 6-bit DAC palette widened to 8 bits.
#pragma once

#include <cstdint>
#include <string>

bool platWritePng(const std::string& file, int width, int height, const uint8_t* pixels, const uint8_t* palette6);
