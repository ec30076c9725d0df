// The built-in 8 x 8 character set, the table fontTable points at.
#pragma once

#include <cstdint>

constexpr int kCharsetChars = 128;
extern const uint8_t kCharset8x8[kCharsetChars * 8];
