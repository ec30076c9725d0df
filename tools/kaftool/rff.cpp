// rff: listing, extracting, adding and removing the entries of an archive,
// read by the editor's own archive reader and written by the archive writer.
// A changed archive is written as a new file that then takes the old one's
// name, the old one kept as .BAK, so a failure never leaves a broken archive.
//
// Entry bytes 24 to 27, which the reader does not use, hold the modification
// time of the file an entry was added from (seconds since 1970, UTC); 0 when
// it is not known.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "kaftool/commands.h"
#include "kaftool/files.h"
#include "kaftool/report.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "rffwriter/rffwriter.h"
#include "services/atomic_file.h"
#include "services/dpmi.h"
#include "services/file.h"

namespace {

constexpr size_t kNameLength = 8, kTypeLength = 3;
constexpr uint16_t kNewArchiveVersion = 0x0200;

std::string field(const char* text, size_t limit)
{
    return std::string(text, strnlen(text, limit));
}

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// NAME.TYPE, or NAME for an entry without a type, as a loose file is named.
std::string entryName(const RffWriter::Entry& e)
{
    return e.type.empty() ? e.name : e.name + "." + e.type;
}

// Whether a name given on the command line names the entry: NAME.TYPE, or
// NAME alone for every type; letter case ignored.
bool names(const std::string& given, const RffWriter::Entry& e)
{
    std::string g = upper(given);
    return g == entryName(e) || g == e.name;
}

uint32_t entryTime(const RffWriter::Entry& e)
{
    return uint32_t(e.unused[0]) | uint32_t(e.unused[1]) << 8 | uint32_t(e.unused[2]) << 16 |
           uint32_t(e.unused[3]) << 24;
}

// An archive as the reader takes it in: its version and its entries with
// their data (unscrambled).
struct Archive {
    uint16_t version = kNewArchiveVersion;
    std::vector<RffWriter::Entry> entries;
};

// Reads the archive through the editor's reader, whose refusals of a
// damaged archive end kaftool with the reader's message. false (reported)
// when the file is not there or cannot be read.
bool readArchive(const std::string& path, Archive* archive, bool mayBeMissing = false)
{
    reportSetFile(path);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (mayBeMissing && errno == ENOENT)
            return true;
        reportError(path, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reportError(path, "is not a regular file");
        return false;
    }
    if (!Resource::heap)
        Resource::heap = new ZHeap(static_cast<int32_t>(dpmiDetermineMaxRealAlloc()));
    auto reader = std::make_unique<Resource>();
    reader->Init(path.c_str(), nullptr);
    RFFHEADER header;
    FileInput input = FileOpenInput(path.c_str(), kRffMaxFileSize);
    bool ok = input.ok() && FileRead(input.handle, &header, sizeof header);
    if (input.ok())
        close(input.handle);
    if (!ok) {
        reportError(path, "cannot be read");
        return false;
    }
    archive->version = header.version;
    for (int32_t i = 0; i < reader->Count(); i++) {
        DICTNODE* node = reader->Entry(i);
        RffWriter::Entry e;
        e.name = field(node->name, kNameLength);
        e.type = field(node->type, kTypeLength);
        e.id = node->id;
        e.flags = node->flags;
        std::memcpy(e.unused.data(), node->unused, e.unused.size());
        const uint8_t* data = static_cast<const uint8_t*>(reader->Load(node));
        if (data && node->size > 0)
            e.data.assign(data, data + node->size);
        archive->entries.push_back(std::move(e));
    }
    return true;
}

bool writeArchive(const std::string& path, const Archive& archive)
{
    // Offsets are signed 32-bit: a longer archive could not be read back.
    int64_t total = int64_t(sizeof(RFFHEADER));
    for (const RffWriter::Entry& e : archive.entries)
        total += int64_t(e.data.size()) + int64_t(sizeof(RFFDICTENTRY));
    if (total > kRffMaxFileSize) {
        reportError(path, "would be larger than an archive can be (" + std::to_string(kRffMaxFileSize) +
                              " bytes); not written");
        return false;
    }
    RffWriter writer;
    for (const RffWriter::Entry& e : archive.entries)
        writer.add(e);
    std::vector<uint8_t> bytes = writer.build(archive.version);
    char backup[4096];
    std::snprintf(backup, sizeof backup, "%s", path.c_str());
    if (!ChangeExtension(backup, ".BAK") ||
        atomicWriteFile(path.c_str(), bytes.data(), bytes.size(), backup) != AtomicWriteResult::Saved) {
        reportError(path, std::string("cannot be written: ") + std::strerror(errno));
        return false;
    }
    return true;
}

// Every name must name an entry; the ones that do not are reported.
bool allFound(const std::string& path, const Archive& archive, const std::vector<std::string>& given)
{
    bool ok = true;
    for (const std::string& g : given) {
        bool found = false;
        for (const RffWriter::Entry& e : archive.entries)
            found = found || names(g, e);
        if (!found) {
            reportError(path, "no entry " + g);
            ok = false;
        }
    }
    return ok;
}

std::string flagText(uint8_t flags)
{
    std::string text;
    auto add = [&](uint8_t bit, const std::string& name) {
        if (!(flags & bit))
            return;
        if (!text.empty())
            text += ',';
        text += name;
    };
    add(kDictFlagId, "id");
    add(kDictFlagPreload, "preload");
    add(kDictFlagPrelock, "prelock");
    add(kDictFlagCrypt, "scrambled");
    for (int bit = 5; bit < 8; bit++)
        add(uint8_t(1 << bit), "bit-" + std::to_string(bit));
    return text.empty() ? "-" : text;
}

}  // namespace

int commandRffList(const std::string& path)
{
    Archive archive;
    if (!readArchive(path, &archive))
        return kExitProblem;
    bool scrambled = (archive.version >> 8) == kRffVersionCrypt;
    std::printf("%s: version %04Xh (dictionary %s), %zu entries\n", path.c_str(), archive.version,
                scrambled ? "scrambled" : "plain", archive.entries.size());
    std::printf("%-12s %10s %10s  %-16s %s\n", "NAME", "SIZE", "ID", "FLAGS", "TIME (UTC)");
    for (const RffWriter::Entry& e : archive.entries) {
        char time[32] = "-";
        if (time_t t = entryTime(e)) {
            struct tm parts;
            gmtime_r(&t, &parts);
            std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &parts);
        }
        std::string id = (e.flags & kDictFlagId) ? std::to_string(e.id) : "-";
        std::printf("%-12s %10zu %10s  %-16s %s\n", entryName(e).c_str(), e.data.size(), id.c_str(),
                    flagText(e.flags).c_str(), time);
    }
    return 0;
}

int commandRffExtract(const std::string& path, const std::vector<std::string>& given, const std::string& dir)
{
    Archive archive;
    if (!readArchive(path, &archive) || !allFound(path, archive, given))
        return kExitProblem;
    std::string folder = dir.empty() ? "." : dir;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        reportError(folder, std::string("cannot be made: ") + std::strerror(errno));
        return kExitProblem;
    }
    int status = 0;
    for (const RffWriter::Entry& e : archive.entries) {
        bool wanted = given.empty();
        for (const std::string& g : given)
            wanted = wanted || names(g, e);
        if (!wanted)
            continue;
        // An entry's name comes from the archive: it must stay a file name
        // inside the folder.
        std::string leaf = entryName(e);
        if (e.name.empty() || leaf.find_first_of("/\\") != std::string::npos || leaf == "." || leaf == "..") {
            reportError(path, "entry \"" + leaf + "\" is not a file name; not extracted");
            status = kExitProblem;
            continue;
        }
        std::string target = folder + "/" + leaf;
        std::string error;
        // A link already there is replaced, not written through: the
        // entry belongs in the folder.
        if (!writeWholeFile(target, e.data, &error, AtomicLinks::Replace)) {
            reportError(target, error);
            return kExitProblem;
        }
    }
    return status;
}

int commandRffAdd(const std::string& path, const std::vector<std::string>& files, long id)
{
    Archive archive;
    if (!readArchive(path, &archive, true))
        return kExitProblem;
    // A new entry is scrambled when the archive's entries of its type are.
    auto scrambledType = [&](const std::string& type) {
        int n = 0, scrambled = 0;
        for (const RffWriter::Entry& e : archive.entries) {
            if (e.type == type) {
                n++;
                scrambled += (e.flags & kDictFlagCrypt) != 0;
            }
        }
        return n > 0 && scrambled == n;
    };
    for (const std::string& file : files) {
        std::string leaf = file.substr(file.rfind('/') + 1);
        size_t dot = leaf.rfind('.');
        std::string name = upper(dot == std::string::npos ? leaf : leaf.substr(0, dot));
        std::string type = upper(dot == std::string::npos ? "" : leaf.substr(dot + 1));
        if (name.empty() || name.size() > kNameLength || type.size() > kTypeLength) {
            reportError(file, "an entry's name is at most 8 characters and a dot and 3 more");
            return kExitProblem;
        }
        RffWriter::Entry e;
        std::string error;
        struct stat st;
        bool tooLarge = false;
        if (stat(file.c_str(), &st) != 0 ||
            !readWholeFile(file, size_t(kRffMaxEntrySize), &e.data, &error, &tooLarge)) {
            // What a reader's heap cannot hold would leave an archive that
            // no longer loads.
            reportError(file, tooLarge ? "is larger than the largest entry an archive can hold (" +
                                             std::to_string(kRffMaxEntrySize) + " bytes)"
                                       : "cannot be read" + (error.empty() ? "" : ": " + error));
            return kExitProblem;
        }
        e.name = name;
        e.type = type;
        uint32_t time = uint32_t(st.st_mtime);
        for (int b = 0; b < 4; b++)
            e.unused[b] = uint8_t(time >> (8 * b));
        RffWriter::Entry* old = nullptr;
        for (RffWriter::Entry& existing : archive.entries)
            if (existing.name == name && existing.type == type)
                old = &existing;
        if (old) {
            // A replaced entry keeps its number and flags.
            e.id = old->id;
            e.flags = old->flags;
            *old = std::move(e);
        } else {
            e.flags = scrambledType(type) ? kDictFlagCrypt : 0;
            archive.entries.push_back(std::move(e));
        }
        if (id >= 0) {
            RffWriter::Entry& added = old ? *old : archive.entries.back();
            added.id = uint32_t(id);
            added.flags |= kDictFlagId;
        }
    }
    return writeArchive(path, archive) ? 0 : kExitProblem;
}

int commandRffRemove(const std::string& path, const std::vector<std::string>& given)
{
    Archive archive;
    if (!readArchive(path, &archive) || !allFound(path, archive, given))
        return kExitProblem;
    std::vector<RffWriter::Entry> kept;
    for (RffWriter::Entry& e : archive.entries) {
        bool removed = false;
        for (const std::string& g : given)
            removed = removed || names(g, e);
        if (!removed)
            kept.push_back(std::move(e));
    }
    archive.entries = std::move(kept);
    return writeArchive(path, archive) ? 0 : kExitProblem;
}
