// Writing the animation out when the editor cannot go on.
#include "editor/rescue.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "anim/kaf.h"
#include "editor/document.h"
#include "editor/editor_context.h"
#include "editor/recovery.h"
#include "services/atomic_file.h"
#include "services/file.h"

namespace {

// The one place that reaches the editor without it being handed down: the
// handlers of a fatal error, a signal and exit() are called by the machine,
// with no way to pass the editor along.
Editor* gRegistered = nullptr;

void rescueAtExit()
{
    if (gRegistered != nullptr && gRegistered->rescue.armed)
        rescueUnsavedChanges(*gRegistered);
}

// Appends text to buffer (of size bytes) with only plain stores: also in a
// signal handler. false when it does not fit.
bool appendText(char* buffer, size_t size, const char* text)
{
    size_t at = std::strlen(buffer);
    size_t length = std::strlen(text);
    if (at + length + 1 > size)
        return false;
    std::memcpy(buffer + at, text, length + 1);
    return true;
}

// The first of NAME.1, NAME.2, ... that does not exist, for the rescue file
// NAME that is there already; false when NAME does not exist (or no number
// up to 999 is free). Only system calls: also in a signal handler.
bool earlierRescueName(const char* name, char (&kept)[kRescueNameSize + 8])
{
    struct stat st;
    if (lstat(name, &st) != 0)
        return false;
    for (int n = 1; n < 1000; n++) {
        char number[8] = {'.'};
        int at = 1;
        if (n >= 100)
            number[at++] = static_cast<char>('0' + n / 100);
        if (n >= 10)
            number[at++] = static_cast<char>('0' + n / 10 % 10);
        number[at++] = static_cast<char>('0' + n % 10);
        number[at] = '\0';
        kept[0] = '\0';
        if (!appendText(kept, sizeof kept, name) || !appendText(kept, sizeof kept, number))
            return false;
        if (lstat(kept, &st) != 0)
            return true;
    }
    return false;
}

void writeOut(const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t done = write(STDOUT_FILENO, text, length);
        if (done <= 0)
            return;
        text += done;
        length -= static_cast<size_t>(done);
    }
}

bool writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t done = write(fd, bytes, size);
        if (done <= 0)
            return false;
        bytes += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// The record as a save writes it, from the signal handler: the header with
// the fields a save sets, then the frames as they are.
bool writeCrashRescue(const KAF& record, const char* name, const char* temporary, char (&kept)[kRescueNameSize + 8])
{
    kept[0] = '\0';
    const int32_t frames = record.nFrames;
    if (frames < 0 || frames > kMaxFrames)
        return false;
    KAF header;
    std::memcpy(static_cast<void*>(&header), &record, kKafHeaderSize);
    std::memcpy(header.signature, "KAF\x1A", 4);
    header.version = kKafVersion;
    header.duration = static_cast<int32_t>(kafLength(frames, header.ticksPerFrame));
    int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool whole = writeAll(fd, &header, kKafHeaderSize) &&
                 writeAll(fd, record.frames, static_cast<size_t>(frames) * sizeof(FRAMEINFO)) && fsync(fd) == 0;
    whole = close(fd) == 0 && whole;
    const bool keep = whole && earlierRescueName(name, kept);
    if (keep && rename(name, kept) != 0)
        whole = false;
    if (!whole || rename(temporary, name) != 0) {
        unlink(temporary);
        kept[0] = '\0';
        return false;
    }
    if (!keep)
        kept[0] = '\0';
    return true;
}

}  // namespace

void rescueName(const char* typed, char (&name)[kRescueNameSize])
{
    std::strncpy(name, typed, sizeof name - 1);
    // strncpy adds no terminator when the typed name fills the buffer.
    name[sizeof name - 1] = '\0';
    if (name[0] == '\0' || !ChangeExtension(name, ".SAV"))
        std::snprintf(name, sizeof name, "%s", "UNTITLED.SAV");
}

bool rescueWrite(Editor& ed, const char* name, std::string* kept)
{
    int32_t size = ed.document.prepareSave();
    char earlier[kRescueNameSize + 8];
    const bool keep = earlierRescueName(name, earlier);
    // A side file: a link in its place is replaced, never written through.
    const bool saved = atomicWriteFile(name, &ed.document.record(), static_cast<size_t>(size), keep ? earlier : nullptr,
                                       AtomicLinks::Replace) == AtomicWriteResult::Saved;
    if (kept != nullptr)
        *kept = saved && keep ? earlier : "";
    return saved;
}

bool rescueUnsavedChanges(Editor& ed)
{
    if (!ed.document.attached() || !ed.document.isModified())
        return false;
    if (ed.rescue.written)
        return true;
    ed.rescue.written = true;
    char name[kRescueNameSize];
    rescueName(ed.document.name(), name);
    std::string kept;
    const bool rescued = rescueWrite(ed, name, &kept);
    if (rescued) {
        std::printf("Unsaved changes were written to %s\n", name);
        if (!kept.empty())
            std::printf("The earlier rescue file is now %s\n", kept.c_str());
    } else
        std::printf("Unsaved changes could not be written to %s: %s\n", name, std::strerror(errno));
    const std::string recovery = recoveryWriteNow(ed);
    if (!recovery.empty())
        std::printf("%s to the recovery file %s\n", rescued ? "and" : "They were written", recovery.c_str());
    std::fflush(stdout);
    return true;
}

void rescueArmAtExit(Editor& ed, bool armed)
{
    ed.rescue.armed = armed;
    if (armed)
        gRegistered = &ed;
    // The C library keeps the handler for the rest of the process.
    static bool handlerSet = false;
    if (armed && !handlerSet) {
        handlerSet = true;
        std::atexit(rescueAtExit);
    }
}

void rescuePrepare(Editor& ed)
{
    char name[kRescueNameSize];
    rescueName(ed.document.name(), name);
    if (std::strcmp(name, ed.rescue.crashName) == 0)
        return;
    std::snprintf(ed.rescue.crashTemporary, sizeof ed.rescue.crashTemporary, "%s.crash", name);
    std::memcpy(ed.rescue.crashName, name, sizeof name);
}

void rescueOnCrash(int signal)
{
    Editor* ed = gRegistered;
    if (ed == nullptr || ed->rescue.written || ed->rescue.crashName[0] == '\0' || !ed->document.attached() ||
        !ed->document.isModified())
        return;
    ed->rescue.written = true;
    const char* name = ed->rescue.crashName;
    writeOut("Ended by signal ");
    writeOut(sigabbrev_np(signal) != nullptr ? sigabbrev_np(signal) : "?");
    writeOut(".\n");
    char kept[kRescueNameSize + 8];
    writeOut(writeCrashRescue(ed->document.record(), name, ed->rescue.crashTemporary, kept)
                 ? "Unsaved changes were written to "
                 : "Unsaved changes could not be written to ");
    writeOut(name);
    writeOut("\n");
    if (kept[0] != '\0') {
        writeOut("The earlier rescue file is now ");
        writeOut(kept);
        writeOut("\n");
    }
}

void rescueRegister(Editor* editor)
{
    gRegistered = editor;
}

Editor* rescueRegistered()
{
    return gRegistered;
}
