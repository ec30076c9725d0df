// The RFF archive file: a 32-byte header, the data of the resources anywhere
// after it, and a dictionary of 48-byte entries at the offset the header
// gives. All numbers are little-endian, as on this machine.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "RFF structs are read as they lie");

constexpr uint8_t kRffMagic[4] = {'R', 'F', 'F', 0x1A};
// High byte of the version word: how the dictionary is stored.
constexpr uint8_t kRffVersionPlain = 2;
constexpr uint8_t kRffVersionCrypt = 3;

struct RFFHEADER {
    uint8_t magic[4];
    uint16_t version;  // high byte 2 or 3; the low byte is not examined
    uint16_t unused1;
    int32_t dictOffset;  // file offset of the first dictionary entry
    int32_t entryCount;
    uint8_t unused2[16];
};
static_assert(sizeof(RFFHEADER) == 32);
static_assert(offsetof(RFFHEADER, version) == 4);
static_assert(offsetof(RFFHEADER, dictOffset) == 8);
static_assert(offsetof(RFFHEADER, entryCount) == 12);

// A dictionary entry as it lies in the file. The first 16 bytes are the cache
// part of the entry in memory; the file holds zeros there.
struct RFFDICTENTRY {
    uint8_t cache[16];
    int32_t offset;  // file offset of the data
    int32_t size;    // bytes of data
    uint8_t unused[8];
    uint8_t flags;  // kDictFlag...
    char type[3];   // upper case, zero-filled, no terminator
    char name[8];   // upper case, zero-filled, no terminator
    uint32_t id;    // meaningful only with kDictFlagId
};
static_assert(sizeof(RFFDICTENTRY) == 48);
static_assert(offsetof(RFFDICTENTRY, offset) == 16);
static_assert(offsetof(RFFDICTENTRY, size) == 20);
static_assert(offsetof(RFFDICTENTRY, flags) == 32);
static_assert(offsetof(RFFDICTENTRY, type) == 33);
static_assert(offsetof(RFFDICTENTRY, name) == 36);
static_assert(offsetof(RFFDICTENTRY, id) == 44);

enum : uint8_t {
    kDictFlagId = 1,        // entered in the index by type and number
    kDictFlagExternal = 2,  // data come from a loose file (run time only)
    kDictFlagPreload = 4,   // Init loads the data
    kDictFlagPrelock = 8,   // Init loads and locks the data
    kDictFlagCrypt = 16,    // the first kRffCryptBytes of the data are scrambled
};

constexpr int32_t kRffCryptBytes = 256;

// Offsets and sizes are signed 32-bit: nothing past this can be reached, and
// a longer file is not an archive.
constexpr int64_t kRffMaxFileSize = INT32_MAX;
// The largest entry a reader can load: entries are read whole into the one
// heap, which is at most 256 MiB (see services/dpmi.h) and keeps some of it
// for its own bookkeeping and the dictionary.
constexpr int64_t kRffMaxEntrySize = (int64_t(256) << 20) - (int64_t(1) << 20);

// The key of every scrambled resource's data (kDictFlagCrypt), the same for
// all archives. Writers of archives must scramble with this value.
constexpr uint16_t kResourceCryptKey = 0x3A57;

// The key of a scrambled dictionary: twice its file offset, modulo 65536.
constexpr uint16_t rffDictionaryKey(int32_t dictOffset)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(dictOffset) * 2u);
}
