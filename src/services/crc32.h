// The standard CRC-32 (ISO 3309 / IEEE 802.3, as zlib computes it).
#pragma once

#include <cstdint>

uint32_t CRC32(const void* buffer, uint32_t length);
