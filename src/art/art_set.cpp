/*
 * Loads a numbered run of ART files, puts tiles into them in memory and saves what changed. The
 * calls go in that order: readArtSet fills the ArtSet, placeTiles edits it and marks files as
 * changed, and writeArtSet saves the marked files. placeTiles also collects the numbers of tiles
 * that were empty before, and writeArtSet uses that list to reset their entries in the attribute
 * files. Nothing reaches the disk before writeArtSet.
 */
#include "art/art_set.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/engine.h"
#include "platform/platform.h"
#include "services/atomic_file.h"

namespace art {

namespace {

// Limits both reading and placing, so file numbers run from 0 to 255.
constexpr int kMaxArtFiles = 256;

std::string numberedName(const std::string& base, int i, const char* ext)
{
    // The number is padded to three digits, so 7 gives "007". snprintf cuts a result that is too
    // long for the buffer instead of writing past it.
    char name[300];
    std::snprintf(name, sizeof(name), "%s%03i.%s", base.c_str(), i, ext);
    return name;
}

bool isFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The stream buffer iterators copy every byte as it is; formatted reading would skip bytes
    // that look like white space.
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string saveError(const std::string& path, AtomicWriteResult result)
{
    // errno still has to be the one the failed write left, so call this right after the write,
    // with no other system call between.
    const char* why = result == AtomicWriteResult::ReadOnly   ? "it is read-only"
                      : result == AtomicWriteResult::NotAFile ? "it is not a file"
                                                              : std::strerror(errno);
    return path + ": not saved (" + why + ")";
}

// Sets the entries of the tiles to the default in an attribute file of
// entries of the given size, when the file exists.
bool resetAttributes(const char* name, size_t entrySize, const uint8_t* value, const std::vector<int32_t>& tiles,
                     std::string* error)
{
    const std::string path = platResolveName(name);
    std::vector<uint8_t> bytes;
    if (!isFile(path) || !readFile(path, &bytes))
        return true;  // no file: every tile has the default
    bool changed = false;
    for (int32_t t : tiles) {
        // The files are plain arrays indexed by tile number: with entries of 2 bytes, tile 300
        // sits at byte 600.
        const size_t at = (size_t)t * entrySize;
        // An entry past the end is skipped, so the file never grows here. One that already holds
        // the default does not count as a change, and with no change the file is not rewritten.
        if (at + entrySize > bytes.size() || std::memcmp(&bytes[at], value, entrySize) == 0)
            continue;
        std::memcpy(&bytes[at], value, entrySize);
        changed = true;
    }
    if (!changed)
        return true;
    const AtomicWriteResult r = atomicWriteFile(path.c_str(), bytes.data(), bytes.size(), nullptr);
    if (r != AtomicWriteResult::Saved) {
        *error = saveError(path, r);
        return false;
    }
    return true;
}

}  // namespace

bool readArtSet(const std::string& baseName, ArtSet* set, std::string* error)
{
    set->baseName = baseName;
    set->files.clear();
    set->newTiles.clear();
    for (int i = 0; i < kMaxArtFiles; i++) {
        ArtSetFile f;
        f.path = platResolveName(numberedName(baseName, i, "ART"));
        // The first missing number ends the set, so files numbered after a gap are not loaded.
        if (!isFile(f.path))
            break;
        f.backup = platResolveName(numberedName(baseName, i, "BAK"));
        std::vector<uint8_t> bytes;
        if (!readFile(f.path, &bytes)) {
            *error = f.path + ": " + std::strerror(errno);
            return false;
        }
        // A file that fails to parse stays in the list with its reason. Its place must be kept,
        // because placeTiles takes the number of a new file from the length of the list.
        f.usable = parseArtFile(bytes.data(), bytes.size(), &f.file, &f.problem);
        set->files.push_back(std::move(f));
    }
    return true;
}

int artSetFileOf(const ArtSet& set, int32_t tile)
{
    // Where files overlap, the later file's tiles are the ones shown.
    for (int i = (int)set.files.size() - 1; i >= 0; i--) {
        const ArtSetFile& f = set.files[(size_t)i];
        if (f.usable && tile >= f.file.header.first && tile <= f.file.header.last)
            return i;
    }
    return -1;
}

bool placeTiles(ArtSet* set, int32_t first, const std::vector<ArtTile>& tiles, std::string* error)
{
    // Computed in 64 bits, so a large first plus the tile count cannot overflow before the range
    // test.
    const int64_t last = (int64_t)first + (int64_t)tiles.size() - 1;
    if (first < 0 || last >= kMaxTiles) {
        *error = "tiles " + std::to_string(first) + " to " + std::to_string(last) + " do not fit in 0 to " +
                 std::to_string(kMaxTiles - 1);
        return false;
    }
    // All edits go to a copy that replaces *set only at the end, so a failure halfway through
    // leaves the caller's set as it was.
    ArtSet placed = *set;
    int32_t highest = 0;  // one past the highest tile placed
    for (size_t k = 0; k < tiles.size(); k++) {
        const int32_t t = first + (int32_t)k;
        int i = artSetFileOf(placed, t);
        if (i < 0) {
            // Reached only when no usable file holds t, so growing a range by one cannot cover
            // another usable file's tile. Tiles are placed in ascending order, so a run keeps
            // growing the same file: with a file ending at 255, tile 256 extends it and tile 257
            // then extends it again.
            for (int j = (int)placed.files.size() - 1; j >= 0 && i < 0; j--) {
                ArtSetFile& f = placed.files[(size_t)j];
                if (f.usable && f.file.header.last == t - 1) {
                    f.file.header.last = t;
                    f.file.tiles.emplace_back();
                    i = j;
                }
            }
        }
        if (i < 0) {
            if (placed.files.size() >= (size_t)kMaxArtFiles) {
                *error = "tile " + std::to_string(t) + " needs a new ART file, and there are " +
                         std::to_string(kMaxArtFiles) + " already";
                return false;
            }
            ArtSetFile f;
            const int n = (int)placed.files.size();
            f.path = numberedName(placed.baseName, n, "ART");
            f.backup = numberedName(placed.baseName, n, "BAK");
            f.usable = true;
            // A new file takes the version of the last usable file and the largest tile count
            // among them.
            for (const ArtSetFile& other : placed.files)
                if (other.usable) {
                    f.file.header.version = other.file.header.version;
                    f.file.header.numTiles = std::max(f.file.header.numTiles, other.file.header.numTiles);
                }
            f.file.header.first = f.file.header.last = t;
            f.file.tiles.emplace_back();
            placed.files.push_back(std::move(f));
            i = n;
        }
        ArtSetFile& f = placed.files[(size_t)i];
        ArtTile& slot = f.file.tiles[(size_t)(t - f.file.header.first)];
        // Must come before the assignment below, which overwrites the old size. A slot just added
        // by growth or in a new file is empty too, so its number is listed as well.
        if (slot.empty())
            placed.newTiles.push_back(t);
        slot = tiles[k];
        f.changed = true;
        highest = std::max(highest, t + 1);
    }
    // The count of the whole set: what each file said, or more when the set grew.
    for (ArtSetFile& f : placed.files)
        if (f.changed)
            f.file.header.numTiles = std::max(f.file.header.numTiles, highest);
    *set = std::move(placed);
    return true;
}

bool writeArtSet(ArtSet* set, std::string* error)
{
    for (ArtSetFile& f : set->files) {
        if (!f.changed)
            continue;
        const std::vector<uint8_t> image = artFileImage(f.file);
        // The backup name is passed here, while the attribute files are saved with none.
        const AtomicWriteResult r = atomicWriteFile(f.path.c_str(), image.data(), image.size(), f.backup.c_str());
        if (r != AtomicWriteResult::Saved) {
            *error = saveError(f.path, r);
            return false;
        }
        // Cleared file by file, so a second call after a failure writes only the files still
        // outstanding.
        f.changed = false;
    }
    // Two FF bytes are -1 as a signed 16-bit value, in either byte order.
    const uint8_t zero[2] = {0, 0}, none[2] = {0xFF, 0xFF};
    return resetAttributes("SURFACE.DAT", 1, zero, set->newTiles, error) &&
           resetAttributes("VOXEL.DAT", 2, none, set->newTiles, error) &&
           resetAttributes("SHADE.DAT", 1, zero, set->newTiles, error);
}

}  // namespace art
