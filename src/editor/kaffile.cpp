// Loading and saving the animation, the name boxes and the questions
// "Save Changes?" and "Overwrite NAME?".
//
// Saves go through the atomic writer: the animation's name always holds a
// whole file, and the file it replaces becomes the backup in the same save.
#include "editor/kaffile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "anim/kaf.h"
#include "config/config.h"
#include "editor/disk_reload.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/animation_file.h"
#include "editor/recovery.h"
#include "editor/undo.h"
#include "gui/dialog.h"
#include "gui/file_box.h"
#include "gui/modal.h"
#include "gui/panel.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/atomic_file.h"
#include "services/file.h"

namespace {

void showMessage(const char* format, const char* name)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof(text), format, name);
    scrSetMessage(text);
}

void reportRefused(KafFileCheck check, const char* fileName)
{
    if (check == KafFileCheck::Damaged)
        showMessage("File %s is damaged", fileName);
    else
        scrSetMessage("KAF file corrupted");
}

// The name a file of the animation has on disk, found as loading finds it: an
// existing file under another case of its name is that file; a new one keeps
// its name as typed, in its folder as found. false when the name with ext
// does not fit.
bool diskPath(const char* typed, const char* ext, std::string* path)
{
    char name[kKafNameSize];
    if (!kafDiskName(typed, ext, name))
        return false;
    std::string resolved = platResolveName(name);
    struct stat st;
    if (lstat(resolved.c_str(), &st) == 0) {
        *path = resolved;
        return true;
    }
    const char* slash = std::strrchr(name, '/');
    *path = slash ? platResolveName(std::string(name, slash - name + 1)) + (slash + 1) : std::string(name);
    return true;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A file's name as a question shows it: the end of a long one.
std::string shownName(const std::string& path, size_t maxShown)
{
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.size() > maxShown)
        name = "..." + name.substr(name.size() - (maxShown - 3));
    return name;
}

// The question before Save As replaces another animation. Only Y answers
// yes: No has the focus, so Enter and Esc, like N, leave the file alone.
bool OverwriteAcknowledge(const std::string& path)
{
    char title[kMessageBufferSize];
    std::snprintf(title, sizeof title, "Overwrite %s?", shownName(path, 60).c_str());
    return GetYesNoBox(title, false) == mrYes;
}

// The question before a save replaces a file that another editor (or any
// other writer) changed since this one loaded or saved it. As above, only Y
// replaces it; otherwise nothing is written and the changes stay unsaved.
bool ChangedOnDiskAcknowledge(const std::string& path)
{
    const std::string name = shownName(path, 40);
    char title[kMessageBufferSize];
    std::snprintf(title, sizeof title, "%s changed on disk since it was loaded. Overwrite?", name.c_str());
    if (GetYesNoBox(title, false) == mrYes)
        return true;
    showMessage("Not saved: %s changed on disk; your changes are kept.", name.c_str());
    return false;
}

// Save As under another name than the animation's own (ownName as typed)
// onto an existing animation asks first.
bool mayOverwrite(Editor& ed, const char* ownName)
{
    std::string target, own;
    struct stat st;
    if (!diskPath(ed.document.name(), ".KAF", &target) || stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    if (diskPath(ownName, ".KAF", &own) && sameFile(own, target))
        return true;
    return OverwriteAcknowledge(target);
}

}  // namespace

bool kafDiskName(const char* typed, const char* ext, char (&name)[kKafNameSize])
{
    size_t length = std::strlen(typed);
    if (length >= kKafNameSize)
        return false;
    std::memcpy(name, typed, length + 1);
    return ChangeExtension(name, ext);
}

bool SaveKAF(Editor& ed)
{
    std::string fileName, backupName;
    if (!diskPath(ed.document.name(), ".KAF", &fileName) || !diskPath(fileName.c_str(), ".BAK", &backupName)) {
        showMessage("File name %s is too long", ed.document.name());
        return false;
    }

    // Another writer's file (also one whose reload the user declined) is
    // replaced only when the user says so.
    if (kafFileChangedOnDisk(ed) && !ChangedOnDiskAcknowledge(fileName))
        return false;

    int32_t size = ed.document.prepareSave();
    switch (atomicWriteFile(fileName.c_str(), &ed.document.record(), static_cast<size_t>(size), backupName.c_str())) {
    case AtomicWriteResult::Saved: break;
    case AtomicWriteResult::ReadOnly:
        showMessage("Error creating KAF file: %s is read-only", fileName.c_str());
        return false;
    // The system's reason after the message: a full disk, a folder in the
    // way, a file that may not be replaced.
    case AtomicWriteResult::NotAFile:
    case AtomicWriteResult::CreateFailed:
        showMessage("Error creating KAF file: %s", std::strerror(errno));
        return false;
    case AtomicWriteResult::WriteFailed:
    case AtomicWriteResult::ReplaceFailed:
        showMessage("Error writing KAF file: %s", std::strerror(errno));
        return false;
    }
    diskSaved(ed, fileName, backupName);
    kafRecordFileIdentity(ed);
    ed.document.clearModified();
    undoSaved(ed);
    recoveryRemove(ed);
    scrSetMessage("KAF saved.");
    return true;
}

bool LoadKAF(Editor& ed)
{
    ed.disk.keptOverDisk = false;
    ed.document.clearModified();
    undoForget(ed);
    ed.document.resetHeader(gDefaultOriginX, gDefaultOriginY);

    char fileName[kKafNameSize];
    if (!kafDiskName(ed.document.name(), ".KAF", fileName)) {
        ed.animationFile = AnimationFileSeen{};
        showMessage("File name %s is too long", ed.document.name());
        return false;
    }
    // Only a regular file opens: a named pipe would otherwise hold the editor
    // in open for ever.
    std::string path = platResolveName(fileName);
    int handle = FileOpenRead(path.c_str());
    struct stat st;
    if (handle < 0 || fstat(handle, &st) != 0) {
        if (handle >= 0)
            close(handle);
        // A file that comes later under this name is another's.
        kafRecordFileIdentity(ed);
        showMessage("File %s cannot be open", fileName);
        return false;
    }
    // The file as it was opened, so that a save can tell another writer's.
    kafRecordFileIdentity(ed, path, st);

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
    ed.document.loadImage(buffer, (int32_t)size);
    Resource::Free(buffer);
    showMessage("File %s has been loaded", fileName);
    return true;
}

namespace {

// The name boxes list the folder's animations beside the name, the open
// one marked.
int askName(Editor& ed, const char* title, char (&name)[kKafNameSize])
{
    char current[kKafNameSize] = "";
    if (ed.document.name()[0] == '\0' || !kafDiskName(ed.document.name(), ".KAF", current))
        current[0] = '\0';
    return GetFileBox(title, name, sizeof name, {"*.KAF"}, current);
}

}  // namespace

// Esc in the box writes nothing: the changes stay unsaved. Answered No, the
// question about another animation's file leaves the name as it was, so
// that F2 does not replace that file without asking either.
bool SaveAs(Editor& ed)
{
    char ownName[kKafNameSize];
    std::memcpy(ownName, ed.document.name(), sizeof ownName);
    char name[kKafNameSize];
    std::memcpy(name, ownName, sizeof name);
    if (!askName(ed, "Save As", name)) {
        scrSetMessage("Not saved.");
        return false;
    }
    std::memcpy(ed.document.nameBuffer(), name, sizeof name);
    if (!mayOverwrite(ed, ownName)) {
        std::memcpy(ed.document.nameBuffer(), ownName, sizeof ownName);
        return false;
    }
    return SaveKAF(ed);
}

// Esc in the box leaves everything as it was. Once a name is given another
// animation takes this one's place, loaded or not, so the recovery files of
// this one go first (under its own name).
LoadAsResult LoadAs(Editor& ed)
{
    char name[kKafNameSize];
    std::memcpy(name, ed.document.name(), sizeof name);
    if (!askName(ed, "Load KAF", name))
        return LoadAsResult::Cancelled;
    recoveryRemove(ed);
    std::memcpy(ed.document.nameBuffer(), name, sizeof name);
    return LoadKAF(ed) ? LoadAsResult::Loaded : LoadAsResult::Failed;
}

bool kafNoSuchFile(const char* typed)
{
    char fileName[kKafNameSize];
    struct stat st;
    return kafDiskName(typed, ".KAF", fileName) && lstat(platResolveName(fileName).c_str(), &st) != 0 &&
           errno == ENOENT;
}

bool ChangeAcknowledge(Editor& ed)
{
    Window window(59, 80, 202, 46, "Save Changes?");
    window.client->Insert(new TextButton(4, 4, 60, 20, "&Yes", mrYes));
    window.client->Insert(new TextButton(68, 4, 60, 20, "&No", mrNo));
    window.client->Insert(new TextButton(132, 4, 60, 20, "&Cancel", mrCancel));
    switch (ShowModal(&window)) {
    case mrYes:
    case mrOk: return SaveAs(ed);
    case mrCancel: return false;
    default: return true;
    }
}
