// Writes an 8-bit screen as an indexed PNG: the pixel values are the palette
// indices, the palette is the 6-bit DAC palette widened to 8 bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool platWritePng(const std::string& file, int width, int height, const uint8_t* pixels, const uint8_t* palette6);
// The same PNG file's bytes, in memory, compressed at zlib's level 0 (stored)
// to 9 (smallest), or zlib's default for -1; false when it cannot be made.
bool platEncodePng(int width, int height, const uint8_t* pixels, const uint8_t* palette6, std::vector<uint8_t>* png,
                   int level = -1);
