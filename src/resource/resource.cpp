// RFF archives: the file format, the dictionary and its two hash indexes.
#include "resource/resource.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"
#include "resource/zheap.h"
#include "services/debug.h"
#include "services/error.h"
#include "services/crc32.h"
#include "services/file.h"

Resource gSysRes;
Resource gGuiRes;
Resource gSoundRes;

namespace {

constexpr int32_t kNameLength = 8;
constexpr int32_t kTypeLength = 3;
constexpr int32_t kEmptyDictionarySize = 16;
// Dictionary and indexes are sized by Resource::Alloc's signed 32-bit count;
// this many entries of the larger kind still fit.
constexpr int32_t kMaxBuffSize = 1 << 24;
static_assert(int64_t(kMaxBuffSize) * sizeof(DICTNODE) <= INT32_MAX);
// Read in pieces so the file's 48-byte entries need no second heap block.
constexpr int32_t kDictChunkEntries = 64;

// Upper-cases letters a to z only, as the archives were written.
char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Copies up to limit characters of text, stopping at its end, upper-cased
// when asked; the rest of out stays zero.
void copyField(char* out, const char* text, int32_t limit, bool upper)
{
    for (int32_t i = 0; i < limit && text[i]; i++)
        out[i] = upper ? upperAscii(text[i]) : text[i];
}

void decodeEntry(const RFFDICTENTRY& in, DICTNODE* out)
{
    *out = DICTNODE{};
    out->offset = in.offset;
    out->size = in.size;
    memcpy(out->unused, in.unused, sizeof out->unused);
    // "External" is a run-time mark meaning the loose file of the same name
    // holds the data; a stored one must not send reads to arbitrary files.
    out->flags = in.flags & ~kDictFlagExternal;
    memcpy(out->type, in.type, sizeof out->type);
    memcpy(out->name, in.name, sizeof out->name);
    out->id = in.id;
}

}  // namespace

Resource::Resource() = default;

Resource::~Resource()
{
    if (dict && heap) {
        // Nothing of this archive may stay on the purge list once the
        // dictionary that holds the nodes is gone.
        Purge();
        Free(indexName);
        Free(indexId);
        Free(dict);
    }
    indexName = indexId = nullptr;
    dict = nullptr;
    buffSize = 0;
    count = 0;
    CloseArchive();
}

void Resource::Crypt(void* buffer, int32_t length, uint16_t key)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    for (int32_t i = 0; i < length; i++)
        bytes[i] ^= static_cast<uint8_t>(static_cast<uint16_t>(key + static_cast<uint32_t>(i)) >> 1);
}

DICTNODE* Resource::AllocDictionary(int32_t entries)
{
    DICTNODE* d = static_cast<DICTNODE*>(Alloc(entries * static_cast<int32_t>(sizeof(DICTNODE))));
    memset(static_cast<void*>(d), 0, entries * sizeof(DICTNODE));
    return d;
}

DICTNODE** Resource::AllocIndex()
{
    // buffSize entry pointers; clang-tidy takes the sizeof of a record pointer for a slip.
    const int32_t bytes = buffSize * static_cast<int32_t>(sizeof(DICTNODE*));  // NOLINT(bugprone-sizeof-expression)
    DICTNODE** index = static_cast<DICTNODE**>(Alloc(bytes));
    memset(index, 0, static_cast<size_t>(bytes));
    return index;
}

void Resource::Init(const char* fileName, const char* pattern)
{
    dassert(heap != NULL);
    if (fileName && OpenArchive(fileName))
        ReadDictionary();
    if (!dict) {
        // No archive, or one without entries: loose files may still come.
        buffSize = kEmptyDictionarySize;
        dict = AllocDictionary(buffSize);
        count = 0;
    }
    Reindex();
    if (pattern)
        AddExternalFiles(pattern);

    // All prelocks before all preloads, so preloaded data cannot be evicted
    // by a later prelock's allocation ahead of the data meant to stay.
    for (int32_t i = 0; i < count; i++) {
        if (dict[i].flags & kDictFlagPrelock)
            Lock(&dict[i]);
    }
    for (int32_t i = 0; i < count; i++) {
        if (dict[i].flags & kDictFlagPreload)
            Load(&dict[i]);
    }
}

bool Resource::OpenArchive(const char* fileName)
{
    std::string path = platResolveName(fileName);
    // A name that does not open is no archive (loose files may still come);
    // one that opens as something else would hold the program or feed it
    // without end.
    FileInput input = FileOpenInput(path.c_str(), kRffMaxFileSize);
    if (input.status == FileInputStatus::CannotOpen)
        return false;
    if (!input.ok())
        ThrowError("%s %s", fileName, input.reason().c_str());
    handle = input.handle;
    return true;
}

void Resource::CloseArchive()
{
    if (handle != -1)
        close(handle);
    handle = -1;
}

void Resource::ReadDictionary()
{
    off_t nFileLength = lseek(handle, 0, SEEK_END);
    dassert(nFileLength != -1);
    fileLength = nFileLength;

    RFFHEADER header;
    if (lseek(handle, 0, SEEK_SET) != 0 || !FileRead(handle, &header, sizeof header) ||
        memcmp(header.magic, kRffMagic, sizeof kRffMagic) != 0) {
        CloseArchive();
        ThrowError("RFF header corrupted");
    }
    switch (header.version >> 8) {
    case kRffVersionPlain: crypt = 0; break;
    case kRffVersionCrypt: crypt = 1; break;
    default: {
        CloseArchive();
        ThrowError("Wrong RFF version");
    }
    }
    int32_t entries = header.entryCount;
    if (entries == 0)
        return;

    // The dictionary must lie inside the file, and its indexes must fit the
    // sizes the heap can hand out.
    int64_t dictEnd = int64_t(header.dictOffset) + int64_t(entries) * int64_t(sizeof(RFFDICTENTRY));
    if (entries < 0 || entries >= kMaxBuffSize / 2 || header.dictOffset < 0 || dictEnd > fileLength) {
        CloseArchive();
        ThrowError("RFF dictionary corrupted");
    }

    buffSize = 1;
    while (2 * entries >= buffSize)
        buffSize *= 2;
    dict = AllocDictionary(buffSize);

    off_t r = lseek(handle, header.dictOffset, SEEK_SET);
    dassert(r != -1);
    uint16_t key = rffDictionaryKey(header.dictOffset);
    RFFDICTENTRY chunk[kDictChunkEntries];
    for (int32_t done = 0; done < entries;) {
        int32_t n = std::min(kDictChunkEntries, entries - done);
        uint32_t bytes = static_cast<uint32_t>(n) * sizeof(RFFDICTENTRY);
        if (!FileRead(handle, chunk, bytes)) {
            CloseArchive();
            ThrowError("RFF dictionary corrupted");
        }
        if (crypt) {
            // Byte k of the dictionary uses key + k, wherever the piece starts.
            Crypt(chunk, static_cast<int32_t>(bytes),
                  static_cast<uint16_t>(key + static_cast<uint32_t>(done) * sizeof(RFFDICTENTRY)));
        }
        for (int32_t i = 0; i < n; i++)
            decodeEntry(chunk[i], &dict[done + i]);
        done += n;
    }
    count = entries;
}

void Resource::AddExternalFiles(const char* pattern)
{
    std::string filePattern(pattern);
    size_t slash = filePattern.rfind('/');
    ext = slash == std::string::npos ? std::string() : filePattern.substr(0, slash + 1);

    for (const PlatDirEntry& file : platListDir(filePattern)) {
        // The listing may have found the folder under another case.
        size_t leafStart = file.name.rfind('/');
        ext = leafStart == std::string::npos ? std::string() : file.name.substr(0, leafStart + 1);
        std::string leaf = file.name.substr(ext.size());
        // Dot files are the hidden ones; a longer name could not be found
        // again under the cut 8.3 name; sizes are signed 32-bit.
        if (leaf[0] == '.' || file.base.size() > size_t(kNameLength) || file.ext.size() > size_t(kTypeLength) ||
            file.size > uint32_t(INT32_MAX))
            continue;
        AddExternalResource(file.base.c_str(), file.ext.c_str(), static_cast<int32_t>(file.size), leaf.c_str());
    }
}

DICTNODE** Resource::ProbeName(const uint8_t key[11])
{
    dassert(indexName != NULL);
    dassert(dict != NULL);
    uint32_t mask = static_cast<uint32_t>(buffSize) - 1;
    uint32_t start = CRC32(key, 11) & mask;
    uint32_t i = start;
    do {
        DICTNODE* node = indexName[i];
        if (!node ||
            (memcmp(node->type, key, kTypeLength) == 0 && memcmp(node->name, key + kTypeLength, kNameLength) == 0))
            return &indexName[i];
        i = (i + 1) & mask;
    } while (i != start);
    ThrowError("Linear probe failed to find match or unused node!");
}

DICTNODE** Resource::ProbeId(const uint8_t key[7])
{
    dassert(indexId != NULL);
    dassert(dict != NULL);
    uint32_t id = uint32_t(key[3]) | uint32_t(key[4]) << 8 | uint32_t(key[5]) << 16 | uint32_t(key[6]) << 24;
    uint32_t mask = static_cast<uint32_t>(buffSize) - 1;
    uint32_t start = CRC32(key, 7) & mask;
    uint32_t i = start;
    do {
        DICTNODE* node = indexId[i];
        if (!node || (memcmp(node->type, key, kTypeLength) == 0 && node->id == id))
            return &indexId[i];
        i = (i + 1) & mask;
    } while (i != start);
    ThrowError("Linear probe failed to find match or unused node!");
}

DICTNODE** Resource::Probe(const char* name, const char* type)
{
    uint8_t key[11] = {};
    copyField(reinterpret_cast<char*>(key), type, kTypeLength, false);
    copyField(reinterpret_cast<char*>(key) + kTypeLength, name, kNameLength, false);
    return ProbeName(key);
}

DICTNODE** Resource::Probe(uint32_t id, const char* type)
{
    uint8_t key[7] = {};
    copyField(reinterpret_cast<char*>(key), type, kTypeLength, false);
    for (int b = 0; b < 4; b++)
        key[kTypeLength + b] = static_cast<uint8_t>(id >> (8 * b));
    return ProbeId(key);
}

DICTNODE* Resource::Lookup(const char* name, const char* type)
{
    dassert(name != NULL);
    dassert(type != NULL);
    char upperName[kNameLength + 1] = {};
    char upperType[kTypeLength + 1] = {};
    copyField(upperName, name, kNameLength, true);
    copyField(upperType, type, kTypeLength, true);
    DICTNODE** slot = Probe(upperName, upperType);
    return slot ? *slot : nullptr;
}

DICTNODE* Resource::Lookup(uint32_t id, const char* type)
{
    dassert(type != NULL);
    char upperType[kTypeLength + 1] = {};
    copyField(upperType, type, kTypeLength, true);
    DICTNODE** slot = Probe(id, upperType);
    return slot ? *slot : nullptr;
}

void Resource::Reindex()
{
    // Entries are entered in dictionary order and a match overwrites its
    // slot, so of two entries with one key the later is found.
    if (indexName)
        Free(indexName);
    indexName = nullptr;  // never left dangling should the allocation fail
    indexName = AllocIndex();
    for (int32_t i = 0; i < count; i++) {
        uint8_t key[11];
        memcpy(key, dict[i].type, kTypeLength);
        memcpy(key + kTypeLength, dict[i].name, kNameLength);
        if (DICTNODE** slot = ProbeName(key))
            *slot = &dict[i];
    }

    if (indexId)
        Free(indexId);
    indexId = nullptr;
    indexId = AllocIndex();
    for (int32_t i = 0; i < count; i++) {
        if (!(dict[i].flags & kDictFlagId))
            continue;
        uint8_t key[7];
        memcpy(key, dict[i].type, kTypeLength);
        for (int b = 0; b < 4; b++)
            key[kTypeLength + b] = static_cast<uint8_t>(dict[i].id >> (8 * b));
        if (DICTNODE** slot = ProbeId(key))
            *slot = &dict[i];
    }
}

void Resource::Grow()
{
    // Only Init grows a dictionary, before any of its entries holds data, so
    // no cache link points into the old one.
    dassert(buffSize < kMaxBuffSize);
    buffSize *= 2;
    dprintf("Expanding dictionary to %i entries and rehashing\n", buffSize);
    DICTNODE* grown = AllocDictionary(buffSize);
    memcpy(static_cast<void*>(grown), dict, count * sizeof(DICTNODE));
    Free(dict);
    dict = grown;
    Reindex();
}

void Resource::AddExternalResource(const char* name, const char* type, int32_t size, const char* fileName)
{
    DICTNODE** index = indexName;
    dassert(dict != NULL);
    dassert(index != NULL);
    char upperName[kNameLength + 1] = {};
    char upperType[kTypeLength + 1] = {};
    copyField(upperName, name, kNameLength, true);
    copyField(upperType, type, kTypeLength, true);

    DICTNODE** slot = Probe(upperName, upperType);
    if (!slot)
        return;
    DICTNODE* node = *slot;
    if (!node) {
        if (2 * count >= buffSize) {
            Grow();
            slot = Probe(upperName, upperType);
            if (!slot)
                return;
        }
        node = &dict[count++];
        *slot = node;
        memcpy(node->type, upperType, kTypeLength);
        memcpy(node->name, upperName, kNameLength);
    }
    // The entry keeps its offset, number and other flags; only where its
    // bytes come from changes.
    node->size = size;
    node->flags |= kDictFlagExternal;
    size_t number = static_cast<size_t>(node - dict);
    if (extFile.size() <= number)
        extFile.resize(number + 1);
    extFile[number] = fileName;
    Flush(node);
}
