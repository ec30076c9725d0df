// Loading and saving the animation, the name boxes and the "Save Changes?"
// question.
//
// A save never leaves the user without a whole file: the record goes to a
// temporary file beside the animation first, and only once that is complete
// does the old file become the backup and the new one take its name.
#include "editor/kaffile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "anim/kaf.h"
#include "config/config.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_files.h"
#include "editor/undo.h"
#include "gui/dialog.h"
#include "gui/modal.h"
#include "gui/panel.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/file.h"

namespace {

void showMessage(const char* format, const char* name)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof(text), format, name);
    scrSetMessage(text);
}

// The folder part of a path ("" for the current folder).
std::string folderOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? std::string(path, slash - path + 1) : std::string();
}

void reportRefused(KafFileCheck check, const char* fileName)
{
    if (check == KafFileCheck::Damaged)
        showMessage("File %s is damaged", fileName);
    else
        scrSetMessage("KAF file corrupted");
}

bool fileExists(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0;
}

// Something other than a file (a folder, say) under the name is never moved
// aside to make room.
bool isNonFile(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

// The mode a newly created file would get, or the old file's when there is one.
mode_t modeForNewFile(const char* path)
{
    struct stat st;
    if (stat(path, &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes count bytes of data to a new temporary file in the folder of path;
// its name in *tempPath. false (and no temporary file left) on failure, with
// *created telling whether the file could be made at all.
bool writeTemporary(const char* path, const void* data, uint32_t count, std::string* tempPath, bool* created)
{
    int handle = platMakeTempFile(folderOf(path), tempPath);
    *created = handle >= 0;
    if (handle < 0)
        return false;
    bool complete = FileWrite(handle, data, count);
    complete = complete && fchmod(handle, modeForNewFile(path)) == 0;
    complete = complete && fsync(handle) == 0;
    if (close(handle) != 0)
        complete = false;
    if (!complete)
        unlink(tempPath->c_str());
    return complete;
}

// Puts the complete temporary file in the place of path, the old file (if
// any) becoming backup. A hard link keeps the old file under its own name
// until the rename replaces it in one step; where links are not possible it
// is renamed to the backup first.
bool replaceFile(const char* path, const char* backup, const std::string& tempPath)
{
    bool moved = false;
    if (fileExists(path)) {
        unlink(backup);
        if (link(path, backup) != 0)
            moved = rename(path, backup) == 0;
    }
    if (rename(tempPath.c_str(), path) == 0)
        return true;
    unlink(tempPath.c_str());
    if (moved)
        rename(backup, path);
    return false;
}

}  // namespace

bool kafDiskName(const char* typed, const char* ext, char (&name)[kKafNameSize])
{
    if (std::strlen(typed) >= kKafNameSize)
        return false;
    std::strcpy(name, typed);
    return ChangeExtension(name, ext);
}

KafFileCheck kafCheckImage(const uint8_t* image, int64_t size)
{
    if (size > (int64_t)sizeof(KAF))
        return KafFileCheck::Damaged;
    if (size < 4 || std::memcmp(image, "KAF\x1A", 4) != 0)
        return KafFileCheck::Corrupted;
    if (size < 6)
        return KafFileCheck::Ok;  // no version: another version, loaded as empty
    int16_t version = (int16_t)(image[4] | (image[5] << 8));
    if ((version >> 8) != 2)
        return KafFileCheck::Ok;  // taken as an empty animation, as the format says
    if (size < kKafHeaderSize)
        return KafFileCheck::Damaged;
    int32_t nFrames;
    std::memcpy(&nFrames, image + offsetof(KAF, nFrames), sizeof(nFrames));
    if (nFrames < 0 || nFrames > kMaxFrames)
        return KafFileCheck::Damaged;
    if (kKafHeaderSize + (int64_t)nFrames * (int64_t)sizeof(FRAMEINFO) > size)
        return KafFileCheck::Damaged;
    // The length in ticks must be a number the record can hold.
    int32_t ticksPerFrame;
    std::memcpy(&ticksPerFrame, image + offsetof(KAF, ticksPerFrame), sizeof(ticksPerFrame));
    if (!kafLengthFits(nFrames, ticksPerFrame))
        return KafFileCheck::Damaged;
    return KafFileCheck::Ok;
}

bool SaveKAF()
{
    char fileName[kKafNameSize];
    char backupName[kKafNameSize];
    if (!kafDiskName(gDocument.name(), ".KAF", fileName) || !kafDiskName(fileName, ".BAK", backupName)) {
        showMessage("File name %s is too long", gDocument.name());
        return false;
    }

    int32_t size = gDocument.prepareSave();
    std::string tempPath;
    bool created = false;
    if (isNonFile(fileName) || !writeTemporary(fileName, &gDocument.record(), (uint32_t)size, &tempPath, &created)) {
        scrSetMessage(created ? "Error writing KAF file" : "Error creating KAF file");
        return false;
    }
    if (!replaceFile(fileName, backupName, tempPath)) {
        scrSetMessage("Error writing KAF file");
        return false;
    }
    gDocument.clearModified();
    undoSaved();
    scrSetMessage("KAF saved.");
    return true;
}

bool LoadKAF()
{
    gDocument.clearModified();
    undoForget();
    gDocument.resetHeader(gDefaultOriginX, gDefaultOriginY);

    char fileName[kKafNameSize];
    if (!kafDiskName(gDocument.name(), ".KAF", fileName)) {
        showMessage("File name %s is too long", gDocument.name());
        return false;
    }
    std::string path = platResolveName(fileName);
    int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (handle < 0 || fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (handle >= 0)
            close(handle);
        showMessage("File %s cannot be open", fileName);
        return false;
    }

    // Sizes are judged before anything is allocated or read.
    int64_t size = st.st_size;
    if (size > (int64_t)sizeof(KAF) || size < 4) {
        close(handle);
        reportRefused(size < 4 ? KafFileCheck::Corrupted : KafFileCheck::Damaged, fileName);
        return false;
    }

    uint8_t* buffer = (uint8_t*)Resource::Alloc((int32_t)size);
    bool complete = FileRead(handle, buffer, (uint32_t)size);
    close(handle);
    if (!complete) {
        Resource::Free(buffer);
        showMessage("File %s cannot be read", fileName);
        return false;
    }

    KafFileCheck check = kafCheckImage(buffer, size);
    if (check != KafFileCheck::Ok) {
        Resource::Free(buffer);
        reportRefused(check, fileName);
        return false;
    }
    gDocument.loadImage(buffer, (int32_t)size);
    Resource::Free(buffer);
    showMessage("File %s has been loaded", fileName);
    return true;
}

// The box edits the name in place; cancelling it still saves (or loads)
// under the name as it was, which is how users have long saved quickly.
bool SaveAs()
{
    GetStringBox("Save As", gDocument.nameBuffer());
    return SaveKAF();
}

bool LoadAs()
{
    GetStringBox("Load KAF", gDocument.nameBuffer());
    return LoadKAF();
}

bool ChangeAcknowledge()
{
    Window window(59, 80, 202, 46, "Save Changes?");
    window.client->Insert(new TextButton(4, 4, 60, 20, "&Yes", mrYes));
    window.client->Insert(new TextButton(68, 4, 60, 20, "&No", mrNo));
    window.client->Insert(new TextButton(132, 4, 60, 20, "&Cancel", mrCancel));
    switch (ShowModal(&window)) {
    case mrYes:
    case mrOk: return SaveAs();
    case mrCancel: return false;
    default: return true;
    }
}
