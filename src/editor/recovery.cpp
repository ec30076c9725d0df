// Recovery files: their folder and names, writing them when they are due,
// and offering them when an animation is opened.
#include "editor/recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "anim/kaf.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editloop.h"
#include "editor/editor_context.h"
#include "editor/kaffile.h"
#include "editor/undo.h"
#include "gui/dialog.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "services/atomic_file.h"
#include "services/file.h"
#include "services/gameclock.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr size_t kStemLength = 40;        // the readable part of a recovery file's name
constexpr size_t kRecordMaxSize = 65536;  // a record is a few hundred bytes

// The autosave's delay in ticks: kAutosaveDelay, or KAFEDIT_AUTOSAVE_SECONDS
// seconds (a whole number up to a day) when that is set, read once. Tests set it
// to write the recovery file without waiting half a minute.
int32_t autosaveDelay()
{
    static const int32_t delay = [] {
        const char* text = std::getenv("KAFEDIT_AUTOSAVE_SECONDS");
        if (!text || !*text)
            return kAutosaveDelay;
        char* end = nullptr;
        long seconds = std::strtol(text, &end, 10);
        if (*end || seconds < 0 || seconds > 24 * 60 * 60)
            return kAutosaveDelay;
        return static_cast<int32_t>(seconds * 120);
    }();
    return delay;
}

uint64_t fnv1a(const std::string& text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The readable part of the name: the file's own name without its extension,
// in letters, digits, '-' and '_'.
std::string readableStem(const std::string& animation, bool named)
{
    if (!named)
        return "untitled";
    std::string stem;
    for (char c : fs::path(animation).stem().string()) {
        if (stem.size() == kStemLength)
            break;
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        stem += plain ? c : '_';
    }
    return stem.empty() ? "animation" : stem;
}

// The absolute path of the animation's file as loading finds it (another
// case of the name, links resolved), or of the current folder.
std::string animationPath(const char* typed)
{
    std::error_code error;
    if (typed[0] == '\0') {
        fs::path here = fs::canonical(".", error);
        return error ? fs::absolute(".").lexically_normal().string() : here.string();
    }
    char disk[kKafNameSize];
    const std::string name = kafDiskName(typed, ".KAF", disk) ? platResolveName(disk) : std::string(typed);
    fs::path path = fs::weakly_canonical(fs::absolute(name), error);
    return error ? fs::absolute(name).lexically_normal().string() : path.string();
}

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A string as the record holds it: names need not be UTF-8.
std::string jsonText(const std::string& text)
{
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string utcNow()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Only a regular file of at most limit bytes, and not through a link.
bool readFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes, std::string* why)
{
    FileInput read = FileReadInput(path.c_str(), static_cast<int64_t>(limit), bytes, FileLinks::Refuse);
    *why = read.reason();
    return read.ok();
}

std::string atomicFailure(const std::string& path, AtomicWriteResult result)
{
    if (result == AtomicWriteResult::NotAFile)
        return path + (errno == ELOOP ? " is a symbolic link; not written through it" : " is not a file");
    return path + ": " + std::strerror(errno);
}

// The record first, then the image: an image is never newer than its record.
bool writeFiles(Editor& ed, const RecoveryFiles& files, std::string* error)
{
    Json record = {{"file", files.animation}, {"name", ed.document.name()}, {"saved", utcNow()}};
    const std::string text = record.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    AtomicWriteResult result =
        atomicWriteFile(files.record.c_str(), text.data(), text.size(), nullptr, AtomicLinks::Refuse);
    if (result != AtomicWriteResult::Saved) {
        *error = atomicFailure(files.record, result);
        return false;
    }
    auto image = std::make_unique<KAF>(ed.document.record());
    const int32_t size = image->PrepareSave();
    result = atomicWriteFile(files.image.c_str(), image.get(), static_cast<size_t>(size), nullptr, AtomicLinks::Refuse);
    if (result != AtomicWriteResult::Saved) {
        *error = atomicFailure(files.image, result);
        return false;
    }
    return true;
}

bool writeRecovery(Editor& ed, std::string* error)
{
    RecoveryFiles files;
    if (!recoveryFilesFor(ed.document.name(), &files)) {
        *error = "no folder for recovery files (neither XDG_STATE_HOME nor HOME is set)";
        return false;
    }
    if (!FileMakeFolder(recoveryFolder(), error))
        return false;
    switch (ed.recovery.lock.take(files.lock)) {
    case RecoveryLock::Take::Taken: break;
    case RecoveryLock::Take::InUse: *error = files.image + " is in use by another editor"; return false;
    case RecoveryLock::Take::Failed: *error = files.lock + ": " + std::strerror(errno); return false;
    }
    if (files.image == ed.recovery.kept && exists(files.image)) {
        // Not this run's to hold: another editor may offer it.
        ed.recovery.lock.release();
        *error = files.image + " holds earlier unsaved changes; move it away";
        return false;
    }
    if (!writeFiles(ed, files, error))
        return false;
    ed.recovery.written = files;
    ed.recovery.writtenRevision = ed.document.revision();
    return true;
}

// Removes the pair unless another running editor holds it; false then.
bool removeFiles(Editor& ed, const RecoveryFiles& files)
{
    if (files.image.empty())
        return true;
    // A lock that cannot be made (no folder) guards nothing there.
    if (ed.recovery.lock.take(files.lock) == RecoveryLock::Take::InUse)
        return false;
    unlink(files.image.c_str());
    unlink(files.record.c_str());
    ed.recovery.lock.removeAndRelease();
    return true;
}

// The recovery image, checked as loading checks a file and against its
// record; why not, in *problem.
bool readRecovery(const RecoveryFiles& files, std::vector<uint8_t>* image, std::string* problem)
{
    std::vector<uint8_t> text;
    std::string why;
    if (!readFile(files.record, kRecordMaxSize, &text, &why)) {
        *problem = "its record " + files.record + " cannot be read: " + why;
        return false;
    }
    if (!recoveryRecordMatches(text.data(), text.size(), files.animation, problem))
        return false;
    if (!readFile(files.image, sizeof(KAF), image, &why)) {
        *problem = "it cannot be read whole: " + why;
        return false;
    }
    // Exactly what the autosave writes: a version 2 image of whole frames.
    const int64_t size = static_cast<int64_t>(image->size());
    bool whole = kafCheckImage(image->data(), size) == KafFileCheck::Ok && size >= kKafHeaderSize;
    if (whole) {
        KAF header;
        std::memcpy(static_cast<void*>(&header), image->data(), kKafHeaderSize);
        whole = header.version == kKafVersion &&
                size == kKafHeaderSize + int64_t(header.nFrames) * int64_t(sizeof(FRAMEINFO));
    }
    if (!whole)
        *problem = "its animation is damaged";
    return whole;
}

bool newer(const struct stat& a, const struct stat& b)
{
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

void showMessage(const std::string& text)
{
    scrSetMessage(text.c_str());
}

void takeRecovery(Editor& ed, const RecoveryFiles& files, const std::vector<uint8_t>& image)
{
    ed.document.loadImage(image.data(), static_cast<int32_t>(image.size()));
    // Nothing on disk holds this state: no undo reaches a saved one.
    undoForget(ed, false);
    ed.document.markModified();
    ed.recovery.written = files;
    ed.recovery.writtenRevision = ed.document.revision();
    ed.recovery.pending = false;
    char disk[kKafNameSize];
    if (ed.document.name()[0] == '\0')
        scrSetMessage("Recovered unsaved changes of the unnamed animation.");
    else
        showMessage(std::string("Recovered unsaved changes of ") +
                    (kafDiskName(ed.document.name(), ".KAF", disk) ? disk : ed.document.name()) + ".");
}

// The "saved" time of the record, as written; "" when it cannot be read.
std::string savedTime(const RecoveryFiles& files)
{
    std::vector<uint8_t> text;
    std::string why;
    if (!readFile(files.record, kRecordMaxSize, &text, &why))
        return "";
    Json record = Json::parse(text.begin(), text.end(), nullptr, false);
    auto saved = record.is_object() ? record.find("saved") : record.end();
    return saved != record.end() && saved->is_string() ? saved->get<std::string>() : "";
}

}  // namespace

std::string recoveryQuestion(const std::string& fileName, const std::string& savedUtc)
{
    // The end of a long name is what tells animations apart.
    constexpr size_t kMaxShown = 40;
    std::string name = fileName.empty() ? "the unnamed animation" : fileName;
    if (name.size() > kMaxShown)
        name = "..." + name.substr(name.size() - (kMaxShown - 3));
    std::string question = "Recover unsaved changes of " + name;
    std::tm utc{};
    int second = 0;
    if (std::sscanf(savedUtc.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &second) == 6) {
        utc.tm_year -= 1900;
        utc.tm_mon -= 1;
        utc.tm_sec = second;
        const std::time_t when = timegm(&utc);
        const std::time_t now = std::time(nullptr);
        std::tm local{}, today{};
        localtime_r(&when, &local);
        localtime_r(&now, &today);
        // The day too when it was not today.
        const bool sameDay = local.tm_year == today.tm_year && local.tm_yday == today.tm_yday;
        char text[32];
        std::strftime(text, sizeof text, sameDay ? " from %H:%M" : " from %b %d %H:%M", &local);
        question += text;
    }
    return question + "?";
}

std::string recoveryFolder()
{
    return FileUserFolder("XDG_STATE_HOME", ".local/state");
}

bool recoveryFilesFor(const char* typed, RecoveryFiles* files)
{
    const std::string folder = recoveryFolder();
    if (folder.empty())
        return false;
    files->animation = animationPath(typed);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(files->animation)));
    const std::string base = folder + "/" + readableStem(files->animation, typed[0] != '\0') + "-" + hash;
    files->image = base + ".KAF";
    files->record = base + ".json";
    files->lock = base + ".lock";
    return true;
}

bool recoveryRecordMatches(const uint8_t* text, size_t size, const std::string& animation, std::string* problem)
{
    if (size > kRecordMaxSize) {
        *problem = "its record is damaged";
        return false;
    }
    Json record = Json::parse(text, text + size, nullptr, false);
    auto file = record.is_object() ? record.find("file") : record.end();
    if (record.is_discarded() || !record.is_object() || file == record.end() || !file->is_string()) {
        *problem = "its record is damaged";
        return false;
    }
    if (jsonText(file->get_ref<const std::string&>()) != jsonText(animation)) {
        *problem = "it belongs to " + file->get_ref<const std::string&>();
        return false;
    }
    return true;
}

void recoveryPass(Editor& ed)
{
    if (!ed.document.isModified()) {
        ed.recovery.pending = false;
        return;
    }
    if (!ed.recovery.written.image.empty() && ed.document.revision() == ed.recovery.writtenRevision)
        return;
    if (!ed.recovery.pending) {
        ed.recovery.pending = true;
        ed.recovery.dueAt = gFrameClock + autosaveDelay();
        return;
    }
    if (gFrameClock - ed.recovery.dueAt < 0)
        return;
    std::string error;
    if (writeRecovery(ed, &error)) {
        ed.recovery.pending = false;
        ed.recovery.failing = false;
        return;
    }
    if (!ed.recovery.failing)
        showMessage("Autosave failed: " + error);
    ed.recovery.failing = true;
    ed.recovery.dueAt = gFrameClock + autosaveDelay();
}

bool recoveryOffer(Editor& ed)
{
    RecoveryFiles files;
    struct stat image, file;
    if (!recoveryFilesFor(ed.document.name(), &files) || stat(files.image.c_str(), &image) != 0)
        return false;
    // Saved since: the file holds the latest work.
    if (ed.document.name()[0] != '\0' && stat(files.animation.c_str(), &file) == 0 && !newer(image, file))
        return false;
    char disk[kKafNameSize];
    const bool named = ed.document.name()[0] != '\0' && kafDiskName(ed.document.name(), ".KAF", disk);
    // Another editor still works on these changes: they are its to save.
    if (ed.recovery.lock.take(files.lock) == RecoveryLock::Take::InUse) {
        ed.recovery.kept = files.image;
        showMessage("The recovery file of " + (named ? std::string(disk) : std::string("the unnamed animation")) +
                    " is in use by another editor.");
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!readRecovery(files, &bytes, &problem)) {
        ed.recovery.lock.release();
        ed.recovery.kept = files.image;
        showMessage("Recovery file " + files.image + " is damaged (" + problem + "); it is left in place.");
        return false;
    }
    // Asked over the view of the animation as it was loaded; both pages
    // (the screen may flip between two) show it first.
    editDrawPass(ed);
    editDrawPass(ed);
    const std::string question = recoveryQuestion(named ? disk : "", savedTime(files));
    switch (GetYesNoBox(question.c_str(), true)) {
    case mrYes:
    case mrOk: takeRecovery(ed, files, bytes); return true;
    case mrNo: removeFiles(ed, files); return false;
    default:
        ed.recovery.lock.release();
        ed.recovery.kept = files.image;
        return false;
    }
}

void recoveryRemove(Editor& ed)
{
    removeFiles(ed, ed.recovery.written);
    RecoveryFiles files;
    if (recoveryFilesFor(ed.document.name(), &files) && files.image != ed.recovery.kept)
        removeFiles(ed, files);
    ed.recovery.written = RecoveryFiles{};
    ed.recovery.pending = false;
    ed.recovery.failing = false;
}

std::string recoveryWriteNow(Editor& ed)
{
    if (!ed.document.attached() || !ed.document.isModified())
        return "";
    if (!ed.recovery.written.image.empty() && ed.document.revision() == ed.recovery.writtenRevision)
        return ed.recovery.written.image;
    std::string error;
    return writeRecovery(ed, &error) ? ed.recovery.written.image : "";
}

void recoveryCleanFolder()
{
    // A temporary of a pair without a lock is removed once it is this old:
    // an autosave writes one in far less time.
    constexpr long kStaleSeconds = 5 * 60;
    const std::string folder = recoveryFolder();
    if (!folder.empty())
        recoveryRemoveStaleTemporaries(folder, kStaleSeconds);
}
