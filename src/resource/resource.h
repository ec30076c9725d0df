// RFF archives and the cache of everything read from them.
//
// A Resource is one archive: its dictionary, read into the heap, with two
// hash indexes (by type and name, by type and number). Loose files of a
// directory can be added at Init; each replaces the archive entry of the same
// name and type. Data are reached only through the cache operations: Load
// (purgeable), Lock/Unlock (held in pairs).
//
// The cache: every node that holds data and is not locked sits on one purge
// list shared by all archives and the tile cache; Resource::Alloc, the
// allocator of every large block, evicts from its least recently used end
// when the heap is full. A pointer from Load is valid only until the next
// Resource::Alloc, made by anyone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resource/rff_format.h"

class ZHeap;

// Head of every cacheable item: archive entries and tile cache entries.
//   absent   ptr null, lockCount 0, not on the purge list
//   cached   ptr set,  lockCount 0, on the purge list
//   locked   ptr set,  lockCount >= 1, not on the purge list
struct CACHENODE {
    void* ptr;
    CACHENODE* prev;
    CACHENODE* next;
    uint32_t lockCount;
};

// A dictionary entry in memory: the cache part with native pointers, then the
// fields of the file entry (RFFDICTENTRY) from offset 16 on.
struct DICTNODE : CACHENODE {
    int32_t offset;
    int32_t size;
    uint8_t unused[8];
    uint8_t flags;
    char type[3];
    char name[8];
    uint32_t id;
};

class Resource {
public:
    Resource();
    ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Opens the archive (found case-insensitively; a missing one gives an
    // empty dictionary), then adds the loose files that match pattern ("*.*",
    // "SOUNDS/*.RAW"), then locks and loads the entries flagged for it.
    // Either argument may be null.
    void Init(const char* fileName, const char* pattern);

    // Blind to case: name and type are upper-cased and cut to 8 and 3.
    DICTNODE* Lookup(const char* name, const char* type);
    DICTNODE* Lookup(uint32_t id, const char* type);

    // Index slot holding the match, or the empty slot where it would go.
    // Texts are used as given (entries are stored upper case).
    DICTNODE** Probe(const char* name, const char* type);
    DICTNODE** Probe(uint32_t id, const char* type);
    void Reindex();
    void Grow();
    // fileName: the loose file as the directory listing gave it, without its
    // folder (the folder is the pattern's, kept in ext).
    void AddExternalResource(const char* name, const char* type, int32_t size, const char* fileName);

    // XOR with ((key + i) mod 65536) >> 1; the same call scrambles and
    // unscrambles.
    static void Crypt(void* buffer, int32_t length, uint16_t key);

    // The allocator of large blocks (never 0 bytes); evicts cached data,
    // least recently used first, until the request fits.
    static void* Alloc(int32_t nSize);
    static void Free(void* p);
    // Discards the node's data whatever its state (lock count back to 0).
    static void Flush(CACHENODE* node);
    static void AddMRU(CACHENODE* node);
    static void RemoveMRU(CACHENODE* node);

    void* Load(DICTNODE* h);
    void* Lock(DICTNODE* h);
    void Unlock(DICTNODE* h);
    // Fills n->ptr (a block of n->size bytes) from the archive or loose file.
    void Read(DICTNODE* n);
    void Purge();

    int32_t Count() const { return count; }
    int32_t BuffSize() const { return buffSize; }
    DICTNODE* Entry(int32_t i) { return &dict[i]; }

    // Set by start-up before any Init: the heap of every dictionary, index and
    // cached block.
    static ZHeap* heap;
    // Sentinel of the purge list: next is the least recently used node, prev
    // the most recently used.
    static CACHENODE purgeHead;

private:
    bool OpenArchive(const char* fileName);
    void CloseArchive();
    void ReadDictionary();
    void AddExternalFiles(const char* pattern);
    DICTNODE** ProbeName(const uint8_t key[11]);
    DICTNODE** ProbeId(const uint8_t key[7]);
    static DICTNODE* AllocDictionary(int32_t entries);
    DICTNODE** AllocIndex();
    int32_t DataSize(const DICTNODE* h);
    // Gives an entry that is not in memory a block and reads its data into it;
    // null (and no block) when it has no data or the read failed.
    void* Fetch(DICTNODE* h);
    void Discard(DICTNODE* h);

    DICTNODE* dict = nullptr;        // room for buffSize entries, the first count in use
    DICTNODE** indexName = nullptr;  // buffSize slots, by type and name
    DICTNODE** indexId = nullptr;    // buffSize slots, by type and number
    int32_t buffSize = 0;            // a power of two; count <= buffSize / 2
    int32_t count = 0;
    int32_t handle = -1;               // the open archive, kept open for reads
    uint8_t crypt = 1;                 // 1 when the dictionary was stored scrambled
    std::string ext;                   // folder of the loose-file pattern ("" = current)
    int64_t fileLength = 0;            // bytes in the archive; entry data must lie inside
    std::vector<std::string> extFile;  // by entry number: loose file name as listed
};

extern Resource gSysRes;    // the main archive and the loose files beside it
extern Resource gGuiRes;    // the editor's fonts and pictures
extern Resource gSoundRes;  // sound effects, with their loose .RAW files
