// ART files and the tile cache. The file format is art/art_file.h's.
#include "tile/tile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "art/art_file.h"
#include "config/config.h"
#include "platform/file_identity.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "services/atomic_file.h"
#include "services/debug.h"
#include "services/file.h"

uint8_t surfType[kMaxTiles];
int16_t voxelIndex[kMaxTiles];
int8_t tileShade[kMaxTiles];

namespace {

constexpr int32_t kArtHeaderSize = (int32_t)art::kArtHeaderSize;
constexpr const char* kSurfaceFile = "SURFACE.DAT";
constexpr const char* kVoxelFile = "VOXEL.DAT";
constexpr const char* kShadeFile = "SHADE.DAT";

// A tile's entries in the engine's tables.
struct TileEntry {
    int16_t width = 0, height = 0;
    int32_t anim = 0;
};

struct TileState {
    CACHENODE tileNode[kMaxTiles];
    // A tile locked while its file was reloaded keeps its pixels and entries
    // until it is unlocked or purged; then it takes the file's entries.
    uint8_t stale[kMaxTiles];
    TileEntry fileEntry[kMaxTiles];
    FileIdentity artStamp[kMaxTileFiles];  // each file as it was opened
    int32_t hTileFile[kMaxTileFiles];
    int32_t tileStart[kMaxTileFiles];
    int32_t tileEnd[kMaxTileFiles];
    uint8_t tileFileDirty[kMaxTileFiles];
    std::string artPath[kMaxTileFiles];  // the name each file was opened by
    int32_t nTileFiles;
    uint8_t artLoaded;
    int32_t nLastTile;

    TileState() { reset(); }
    void reset()
    {
        std::memset(tileNode, 0, sizeof(tileNode));
        std::memset(stale, 0, sizeof(stale));
        for (int i = 0; i < kMaxTileFiles; i++) {
            hTileFile[i] = -1;
            tileStart[i] = tileEnd[i] = 0;
            tileFileDirty[i] = 0;
            artPath[i].clear();
            artStamp[i] = FileIdentity{};
        }
        nTileFiles = 0;
        artLoaded = 0;
        nLastTile = 0;
    }
};

TileState ts;

std::string artName(int32_t i, const char* ext)
{
    char name[300];
    std::snprintf(name, sizeof(name), "%s%03i.%s", gTilesBaseName, (int)i, ext);
    return name;
}

using art::readLE16;
using art::readLE32;
using art::writeLE16;

// Reads up to count bytes; returns how many arrived.
int64_t readSome(int fd, void* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd, (uint8_t*)buffer + done, (size_t)(count - done));
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

// Reads one ART header and its tables into the engine's tables. A file whose
// range is not a range of tile numbers is skipped (false).
bool readArtHeader(int32_t i, int fd)
{
    uint8_t header[kArtHeaderSize];
    if (readSome(fd, header, kArtHeaderSize) != kArtHeaderSize)
        return false;
    art::ArtHeader parsed;
    if (!art::parseArtHeader(header, &parsed)) {
        dprintf("%s: tile range %i..%i skipped\n", ts.artPath[i].c_str(), (int)readLE32(header + 8),
                (int)readLE32(header + 12));
        return false;
    }
    const int32_t first = parsed.first, last = parsed.last;
    artversion = parsed.version;
    numtiles = parsed.numTiles;
    ts.tileStart[i] = first;
    ts.tileEnd[i] = last;

    const int32_t n = last - first + 1;
    std::vector<uint8_t> tables((size_t)n * 8);
    const int64_t got = readSome(fd, tables.data(), (int64_t)tables.size());
    // A short file leaves the rest of the tables as they were.
    for (int32_t k = 0; k < n; k++) {
        if (2 * (k + 1) <= got)
            tilesizx[first + k] = readLE16(&tables[2 * k]);
        if (2 * n + 2 * (k + 1) <= got)
            tilesizy[first + k] = readLE16(&tables[2 * n + 2 * k]);
        if (4 * n + 4 * (k + 1) <= got)
            picanm[first + k] = readLE32(&tables[4 * n + 4 * k]);
    }
    int64_t offset = kArtHeaderSize + 8 * (int64_t)n;
    for (int32_t t = first; t <= last; t++) {
        tilefilenum[t] = (uint8_t)i;
        tilefileoffs[t] = (int32_t)std::min<int64_t>(offset, INT32_MAX);
        if (tilesizx[t] > 0 && tilesizy[t] > 0)
            offset += (int64_t)tilesizx[t] * tilesizy[t];
    }
    return true;
}

void loadAttributeFile(const char* name, void* table, uint32_t size)
{
    std::vector<uint8_t> buffer(size);
    int fd = FileOpenRead(platResolveName(name).c_str());
    if (fd < 0)
        return;
    int64_t got = readSome(fd, buffer.data(), size);
    ::close(fd);
    std::memcpy(table, buffer.data(), (size_t)got);
}

// Opens the ART files and fills the engine's tables from their headers; the
// cache starts empty but for locked tiles, whose pixels stay.
void openArtFiles()
{
    std::memset(tilesizx, 0, sizeof(tilesizx));
    std::memset(tilesizy, 0, sizeof(tilesizy));
    std::memset(picanm, 0, sizeof(picanm));
    std::memset(gotpic, 0, sizeof(gotpic));
    for (int i = 0; i < kMaxTileFiles; i++)
        ts.hTileFile[i] = -1;

    int32_t i = 0;
    for (; i < kMaxTileFiles; i++) {
        // Read only: the set may lie in a folder the user cannot write to.
        // The savers write new files in their place.
        std::string path = platResolveName(artName(i, "ART"));
        int fd = FileOpenRead(path.c_str());
        if (fd < 0)
            break;
        ts.artPath[i] = path;
        struct stat st;
        ts.artStamp[i] = ::fstat(fd, &st) == 0 ? fileIdentityOf(st) : FileIdentity{};
        if (readArtHeader(i, fd)) {
            ts.hTileFile[i] = fd;
        } else {
            ::close(fd);
            ts.tileStart[i] = 0;
            ts.tileEnd[i] = -1;
        }
    }
    ts.nTileFiles = i;
    dprintf("%i tile files opened\n", (int)ts.nTileFiles);

    for (int t = 0; t < kMaxTiles; t++) {
        CalcPicsiz(t, tilesizx[t], tilesizy[t]);
        if (ts.tileNode[t].lockCount == 0) {
            waloff[t] = nullptr;
            ts.tileNode[t].ptr = nullptr;
        }
    }
}

// The open file that holds the tile, or -1.
int32_t fileHolding(int32_t nTile)
{
    for (int32_t i = 0; i < ts.nTileFiles; i++) {
        if (ts.hTileFile[i] != -1 && nTile >= ts.tileStart[i] && nTile <= ts.tileEnd[i])
            return i;
    }
    return -1;
}

TileEntry entryOf(int32_t nTile)
{
    return {tilesizx[nTile], tilesizy[nTile], picanm[nTile]};
}

void setEntry(int32_t nTile, const TileEntry& entry)
{
    tilesizx[nTile] = entry.width;
    tilesizy[nTile] = entry.height;
    picanm[nTile] = entry.anim;
    CalcPicsiz(nTile, entry.width, entry.height);
}

// A stale tile whose pixels are gone takes its file's entries.
void dropStale(int32_t nTile)
{
    if (!ts.stale[nTile])
        return;
    ts.stale[nTile] = 0;
    setEntry(nTile, ts.fileEntry[nTile]);
}

std::string fileNameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The attribute files into their tables; voxels are -1 unless VOXEL.DAT
// says otherwise, the other tables keep what a missing file does not hold.
void loadAttributeTables()
{
    std::fill(std::begin(voxelIndex), std::end(voxelIndex), -1);
    loadAttributeFile(kSurfaceFile, surfType, sizeof(surfType));
    uint8_t voxels[kMaxTiles * 2];
    for (int t = 0; t < kMaxTiles; t++)
        writeLE16(&voxels[2 * t], voxelIndex[t]);
    loadAttributeFile(kVoxelFile, voxels, sizeof(voxels));
    for (int t = 0; t < kMaxTiles; t++)
        voxelIndex[t] = readLE16(&voxels[2 * t]);
    loadAttributeFile(kShadeFile, tileShade, sizeof(tileShade));
}

// Appends what the open file holds from offset on; false when it cannot be
// read whole.
bool appendFileFrom(int fd, int64_t offset, std::vector<uint8_t>* out)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    if (st.st_size <= offset)
        return true;
    size_t at = out->size();
    out->resize(at + (size_t)(st.st_size - offset));
    while (at < out->size()) {
        ssize_t got = ::pread(fd, out->data() + at, out->size() - at, (off_t)offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += (size_t)got;
        offset += got;
    }
    return true;
}

// Puts data in place of the file at path (the old one kept under backup when
// backup is not null); a file that cannot be replaced stays as it was.
bool replaceFile(const std::string& path, const void* data, size_t size, const char* backup)
{
    AtomicWriteResult result = atomicWriteFile(path.c_str(), data, size, backup);
    if (result == AtomicWriteResult::Saved)
        return true;
    const char* why = result == AtomicWriteResult::ReadOnly   ? "read-only"
                      : result == AtomicWriteResult::NotAFile ? "not a file"
                                                              : std::strerror(errno);
    dprintf("%s: not saved (%s), file kept\n", path.c_str(), why);
    return false;
}

bool saveAttributeFiles()
{
    uint8_t voxels[kMaxTiles * 2];
    for (int t = 0; t < kMaxTiles; t++)
        writeLE16(&voxels[2 * t], voxelIndex[t]);
    bool ok = replaceFile(platResolveName(kSurfaceFile), surfType, sizeof(surfType), nullptr);
    ok = replaceFile(platResolveName(kVoxelFile), voxels, sizeof(voxels), nullptr) && ok;
    ok = replaceFile(platResolveName(kShadeFile), tileShade, sizeof(tileShade), nullptr) && ok;
    return ok;
}

// The header and the three tables of file i as they stand in memory.
std::vector<uint8_t> artTables(int32_t i)
{
    art::ArtHeader header;
    header.version = artversion;
    header.numTiles = numtiles;
    header.first = ts.tileStart[i];
    header.last = ts.tileEnd[i];
    return art::artTablesImage(header, &tilesizx[header.first], &tilesizy[header.first], &picanm[header.first]);
}

// Writes file i completely, its pixels from memory or from the old file, and
// puts it in place with the old file as the backup.
bool writeArtFile(int32_t i)
{
    std::vector<uint8_t> image = artTables(i);
    for (int32_t t = ts.tileStart[i]; t <= ts.tileEnd[i]; t++) {
        if (tilesizx[t] <= 0 || tilesizy[t] <= 0)
            continue;
        const uint8_t* pixels = tileLoadTile(t);
        image.insert(image.end(), pixels, pixels + tilesizx[t] * tilesizy[t]);
    }
    return replaceFile(ts.artPath[i], image.data(), image.size(), platResolveName(artName(i, "BAK")).c_str());
}

// Writes the header and tables of file i over the old ones; its pixels and
// whatever follows them stay as they are.
bool writeArtTables(int32_t i)
{
    std::vector<uint8_t> image = artTables(i);
    if (!appendFileFrom(ts.hTileFile[i], (int64_t)image.size(), &image)) {
        dprintf("%s: cannot be read, file kept\n", ts.artPath[i].c_str());
        return false;
    }
    if (!replaceFile(ts.artPath[i], image.data(), image.size(), nullptr))
        return false;
    // Read on from the new file; the old one holds the same pixels, so it
    // serves where the new one does not open.
    int fd = FileOpenRead(ts.artPath[i].c_str());
    if (fd >= 0) {
        ::close(ts.hTileFile[i]);
        ts.hTileFile[i] = fd;
    }
    return true;
}

CACHENODE* nodeOf(int32_t nTile)
{
    dassert(nTile >= 0 && nTile < kMaxTiles);
    return &ts.tileNode[nTile];
}

// Bits kept when a tile gets new pixels at run time: bit 5 and the view kind
// (frame count, animation kind, offsets and speed become 0).
constexpr int32_t kPicanmKeptBits = (int32_t)0xF0000020;

}  // namespace

void CalcPicsiz(int32_t nTile, int32_t width, int32_t height)
{
    int lw = 0, lh = 0;
    while (lw < 15 && (1 << (lw + 1)) <= width)
        lw++;
    while (lh < 15 && (1 << (lh + 1)) <= height)
        lh++;
    picsiz[nTile] = (uint8_t)(lw | (lh << 4));
}

int32_t tileInit()
{
    if (ts.artLoaded)
        return ts.nTileFiles;
    openArtFiles();
    loadAttributeTables();
    ts.artLoaded = 1;
    return ts.nTileFiles;
}

void tileTerm()
{
    for (int i = 0; i < kMaxTileFiles; i++) {
        if (ts.hTileFile[i] != -1) {
            ::close(ts.hTileFile[i]);
            ts.hTileFile[i] = -1;
        }
    }
}

uint8_t* tileLoadTile(int32_t nTile)
{
    if (ts.tileNode[ts.nLastTile].lockCount == 0)
        waloff[ts.nLastTile] = nullptr;
    ts.nLastTile = nTile;
    CACHENODE* node = nodeOf(nTile);

    if (node->ptr) {
        waloff[nTile] = (uint8_t*)node->ptr;
        if (node->lockCount == 0) {
            Resource::RemoveMRU(node);
            Resource::AddMRU(node);
        } else {
            dprintf("loadtile() called for locked tile %i\n", (int)nTile);
        }
        return waloff[nTile];
    }

    if (tilesizx[nTile] <= 0 || tilesizy[nTile] <= 0)
        return nullptr;
    const int32_t size = tilesizx[nTile] * tilesizy[nTile];
    dassert(node->lockCount == 0);
    node->ptr = Resource::Alloc(size);
    waloff[nTile] = (uint8_t*)node->ptr;
    Resource::AddMRU(node);

    int64_t got = 0;
    int fd = ts.hTileFile[tilefilenum[nTile]];
    if (fd != -1 && ::lseek(fd, tilefileoffs[nTile], SEEK_SET) == tilefileoffs[nTile])
        got = readSome(fd, waloff[nTile], size);
    if (got < size) {
        // Pixels the file does not hold (a cut-off file) show as colour 0.
        dprintf("tile %i: %i of %i bytes in its ART file\n", (int)nTile, (int)got, (int)size);
        std::memset(waloff[nTile] + got, 0, (size_t)(size - got));
    }
    return waloff[nTile];
}

uint8_t* tileLockTile(int32_t nTile)
{
    CACHENODE* node = nodeOf(nTile);
    if (!tileLoadTile(nTile))
        return nullptr;
    if (node->lockCount++ == 0)
        Resource::RemoveMRU(node);
    return waloff[nTile];
}

void tileUnlockTile(int32_t nTile)
{
    CACHENODE* node = nodeOf(nTile);
    waloff[nTile] = nullptr;
    if (node->lockCount == 1 && ts.stale[nTile]) {
        // Its file changed while it was locked: the file's version from now on.
        Resource::Flush(node);
        dropStale(nTile);
        return;
    }
    if (node->lockCount > 0 && --node->lockCount == 0)
        Resource::AddMRU(node);
}

uint8_t* tileAllocTile(int32_t nTile, int32_t width, int32_t height)
{
    CACHENODE* node = nodeOf(nTile);
    if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX)
        return nullptr;
    tilePurgeTile(nTile);
    void* p = Resource::Alloc(width * height);
    dassert(p != NULL);
    node->ptr = p;
    node->lockCount = 1;
    tilesizx[nTile] = (int16_t)width;
    tilesizy[nTile] = (int16_t)height;
    picanm[nTile] &= kPicanmKeptBits;
    waloff[nTile] = (uint8_t*)p;
    CalcPicsiz(nTile, width, height);
    return waloff[nTile];
}

void tileFreeTile(int32_t nTile)
{
    nodeOf(nTile);
    tilePurgeTile(nTile);
    waloff[nTile] = nullptr;
    picsiz[nTile] = 0;
    tilesizx[nTile] = 0;
    tilesizy[nTile] = 0;
    picanm[nTile] &= kPicanmKeptBits;
}

void tilePurgeTile(int32_t nTile)
{
    CACHENODE* node = nodeOf(nTile);
    waloff[nTile] = nullptr;
    if (node->ptr) {
        Resource::Flush(node);
        dassert(node->ptr == NULL);
    }
    dropStale(nTile);
}

void tilePurgeAll()
{
    for (int t = 0; t < kMaxTiles; t++)
        tilePurgeTile(t);
}

void tilePreloadTile(int32_t nTile)
{
    if (nTile < 0 || nTile >= kMaxTiles)
        return;
    static const int kViews[8] = {1, 5, 8, 2, 0, 0, 0, 0};
    int32_t views = kViews[(picanm[nTile] >> 28) & 7];
    int32_t t = nTile;
    for (int32_t v = 0; v < views && t < kMaxTiles; v++) {
        const int32_t frames = picanm[t] & 0x1F, kind = (picanm[t] >> 6) & 3;
        if (kind != 0) {
            for (int32_t k = frames; k >= 0; k--) {
                int32_t frame = kind == 3 ? t - k : t + k;
                if (frame >= 0 && frame < kMaxTiles)
                    tileLoadTile(frame);
            }
        } else {
            tileLoadTile(t);
        }
        t += frames + 1;
    }
}

void tileMarkDirty(int32_t nTile)
{
    nodeOf(nTile);
    // A tile of no file that opened (a damaged file is skipped) has nothing
    // to save.
    if (ts.hTileFile[tilefilenum[nTile]] != -1)
        ts.tileFileDirty[tilefilenum[nTile]] = 1;
}

void tileMarkDirtyAll()
{
    for (int32_t i = 0; i < ts.nTileFiles; i++) {
        if (ts.hTileFile[i] != -1)
            ts.tileFileDirty[i] = 1;
    }
}

bool tileSaveArt()
{
    bool allSaved = true;
    for (int32_t i = 0; i < ts.nTileFiles; i++) {
        if (!ts.tileFileDirty[i] || ts.hTileFile[i] == -1)
            continue;
        if (writeArtFile(i))
            ts.tileFileDirty[i] = 0;
        else
            allSaved = false;
    }
    if (!allSaved) {
        // The set stays as it is in memory, so the changes of a file that was
        // not saved are there for the next attempt. A file that was saved is
        // read through its old handle (the old file, with the pixels at the
        // offsets the tables hold) until then.
        saveAttributeFiles();
        return false;
    }
    // The set is opened again so that offsets and handles match the new
    // files. The attribute tables stay as they are: their files now hold
    // them, or could not be written and keep what was saved before.
    tileTerm();
    bool ok = saveAttributeFiles();
    tilePurgeAll();
    openArtFiles();
    return ok;
}

bool tileSaveArtInfo()
{
    bool ok = true;
    for (int32_t i = 0; i < ts.nTileFiles; i++) {
        if (!ts.tileFileDirty[i] || ts.hTileFile[i] == -1)
            continue;
        if (writeArtTables(i))
            ts.tileFileDirty[i] = 0;
        else
            ok = false;
    }
    return saveAttributeFiles() && ok;
}

std::vector<std::string> tileReloadArt()
{
    if (!ts.artLoaded)
        return {};
    // Which numbered files differ from the ones opened: replaced, rewritten,
    // gone, or a new one past the last.
    const int32_t oldCount = ts.nTileFiles;
    std::vector<uint8_t> fileChanged(kMaxTileFiles, 0);
    std::vector<std::string> changed;
    for (int32_t i = 0; i < oldCount; i++) {
        if (fileIdentityOf(ts.artPath[i]) != ts.artStamp[i]) {
            fileChanged[i] = 1;
            std::string now = platResolveName(artName(i, "ART"));
            changed.push_back(fileNameOf(fileIdentityOf(now).exists ? now : ts.artPath[i]));
        }
    }
    if (oldCount < kMaxTileFiles) {
        std::string path = platResolveName(artName(oldCount, "ART"));
        int fd = FileOpenRead(path.c_str());
        if (fd >= 0) {
            ::close(fd);
            fileChanged[oldCount] = 1;
            changed.push_back(fileNameOf(path));
        }
    }
    if (changed.empty())
        return changed;

    // Tiles whose entries outlive the reload: locked ones (their pixels are
    // in use) and those of files with unsaved changes that did not change on
    // disk. Every other tile's pixels leave the cache.
    std::vector<std::pair<int32_t, TileEntry>> kept;
    std::vector<uint8_t> wasInChangedFile(kMaxTiles, 0);
    bool anyDirty = false;
    for (int32_t t = 0; t < kMaxTiles; t++) {
        const int32_t file = fileHolding(t);
        wasInChangedFile[t] = file >= 0 && fileChanged[file];
        const bool unsaved = file >= 0 && !fileChanged[file] && ts.tileFileDirty[file];
        anyDirty = anyDirty || unsaved;
        if (ts.tileNode[t].lockCount > 0 || unsaved)
            kept.emplace_back(t, entryOf(t));
        else
            tilePurgeTile(t);
    }
    for (int32_t i = 0; i < oldCount; i++) {
        if (fileChanged[i])
            ts.tileFileDirty[i] = 0;  // the file on disk wins
    }

    tileTerm();
    openArtFiles();
    for (const auto& [t, entry] : kept) {
        const int32_t file = fileHolding(t);
        if (ts.tileNode[t].lockCount > 0 && (wasInChangedFile[t] || (file >= 0 && fileChanged[file]))) {
            ts.stale[t] = 1;
            ts.fileEntry[t] = entryOf(t);
        }
        setEntry(t, entry);
    }
    if (!anyDirty)
        loadAttributeTables();
    for (const std::string& name : changed)
        dprintf("%s changed on disk: tiles reloaded\n", name.c_str());
    return changed;
}

uint8_t tileGetSurfType(int32_t hit)
{
    const int32_t index = hit & 0x1FFF;
    int32_t picnum;
    switch (hit & 0xE000) {
    case 0x4000:
        if (index >= kMaxSectors)
            return 0;
        picnum = sector[index].floorpicnum;
        break;
    case 0x6000:
        if (index >= kMaxSectors)
            return 0;
        picnum = sector[index].ceilingpicnum;
        break;
    case 0x8000: picnum = wall[index].picnum; break;
    case 0xC000:
        if (index >= kMaxSprites)
            return 0;
        picnum = sprite[index].picnum;
        break;
    default: return 0;
    }
    return (picnum >= 0 && picnum < kMaxTiles) ? surfType[picnum] : 0;
}

int32_t tileFileCount()
{
    return ts.nTileFiles;
}

bool tileInSet(int32_t nTile)
{
    for (int32_t i = 0; i < ts.nTileFiles; i++) {
        if (ts.hTileFile[i] != -1 && nTile >= ts.tileStart[i] && nTile <= ts.tileEnd[i])
            return true;
    }
    return false;
}

const CACHENODE* tileNodeOf(int32_t nTile)
{
    return nodeOf(nTile);
}

void tileReset()
{
    tileTerm();
    for (int t = 0; t < kMaxTiles; t++) {
        waloff[t] = nullptr;
        CACHENODE* node = &ts.tileNode[t];
        if (node->ptr)
            Resource::Flush(node);
    }
    ts.reset();
}
