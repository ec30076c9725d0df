/*
 * Brings changes made on disk by other programs into the running editor. Once per pass
 * diskWatchPass runs the external edit, starts the folder watch if needed, records which file
 * belongs to the document's name, and then checks the polled names against the tiles, the
 * background and the open animation. An animation event counts only when the file's identity
 * differs from the one held in ed.disk, which loads, saves and handled events keep current. The
 * file must then pass a check of its contents, and unsaved changes need a yes, before the document
 * is replaced. diskSaved is to be called after a save, so that the editor's own file becomes the
 * known version.
 */
#include "editor/disk_reload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "anim/kaf.h"
#include "config/config.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/external_edit.h"
#include "editor/kaffile.h"
#include "editor/recovery.h"
#include "gui/dialog.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tile/tile.h"

namespace {

namespace fs = std::filesystem;

void showMessage(const std::string& text)
{
    // Cut to kMessageBufferSize - 1 characters, which leaves one byte for the terminating zero; a
    // long file name loses the end of its message.
    scrSetMessage(text.substr(0, kMessageBufferSize - 1).c_str());
}

bool sameName(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads b for as many characters as a has. The
    // unsigned char parameters keep bytes above 127 from reaching tolower as negative values,
    // which is undefined. "fire.kaf" matches "FIRE.KAF".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool named(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, name); });
}

// The open animation's file as a name of the watched folder (the current
// one); empty when it lies in another folder or the name does not fit.
std::string animationFileName(Editor& ed, std::string* path)
{
    char name[kKafNameSize];
    if (ed.document.name()[0] == '\0' || !kafDiskName(ed.document.name(), ".KAF", name))
        return "";
    *path = platResolveName(name);
    // From here on *path is set even when the result is empty, so a file in another folder still
    // gets its identity recorded. A bare name has no parent path and counts as being in the
    // current folder; an error from equivalent yields false and so an empty name.
    const fs::path p(*path);
    std::error_code ec;
    if (p.has_parent_path() && !fs::equivalent(p.parent_path(), fs::current_path(ec), ec))
        return "";
    return p.filename().string();
}

// Whether the file holds an animation the editor can load: a file being
// written, or damaged, leaves the editor's version as it is.
bool loadable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is bounded before the bytes are checked: fewer than 4 or more than a whole record
    // cannot be an animation image.
    if (bytes.size() < 4 || bytes.size() > sizeof(KAF))
        return false;
    return kafCheckImage(bytes.data(), (int64_t)bytes.size()) == KafFileCheck::Ok;
}

// The file of the document's name, found again once the name changed (a
// load, Save As).
void followAnimation(Editor& ed)
{
    DiskWatchState& disk = ed.disk;
    if (disk.animationName == ed.document.name())
        return;
    disk.animationName = ed.document.name();
    // Cleared first because animationFileName leaves the path untouched when the document has no
    // name or the name does not fit.
    disk.animationPath.clear();
    animationFileName(ed, &disk.animationPath);
    disk.animationSeen = fileIdentityOf(disk.animationPath);
}

void reloadAnimation(Editor& ed, const std::string& name)
{
    const EditPosition at = ed.document.position();
    recoveryRemove(ed);
    if (!LoadKAF(ed))
        return;
    const int frames = ed.document.record().nFrames;
    // A shorter file pulls the position back to the place of its next frame: at frame 12, a file
    // of 5 frames gives frame 5. The old frame is at most 1023, so a full record of 1024 frames
    // still gets a position that setPosition accepts.
    ed.document.setPosition({std::min(at.frame, frames), at.layer});
    ed.disk.keptOverDisk = false;
    showMessage(name + " changed on disk: reloaded");
}

bool animationChanged(Editor& ed, const std::string& name, const std::string& path)
{
    const FileIdentity now = fileIdentityOf(path);
    if (path == ed.disk.animationPath && sameFileVersion(now, ed.disk.animationSeen))
        return false;
    // Recorded before the check and the question, so that a version that was refused or could not
    // be loaded is not brought up again by a later event for the same file.
    ed.disk.animationPath = path;
    ed.disk.animationSeen = now;
    if (!loadable(path)) {
        showMessage(name + " changed on disk but cannot be loaded: the editor's version is kept");
        return false;
    }
    if (ed.document.isModified()) {
        char title[kMessageBufferSize];
        std::snprintf(title, sizeof title, "%s changed on disk. Load it?", name.c_str());
        if (GetYesNoBox(title, false) != mrYes) {
            ed.disk.keptOverDisk = true;
            showMessage(name + " changed on disk: the editor's version is kept");
            return false;
        }
    }
    reloadAnimation(ed, name);
    return true;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

}  // namespace

bool diskWatchPass(Editor& ed)
{
    bool changed = externalEditPass(ed);
    if (!ed.disk.started) {
        ed.disk.started = true;
        platWatchFolder("");
    }
    // Runs before the poll, so that after a load or a change of name the events are compared with
    // the identity of the new file, not the previous one.
    followAnimation(ed);
    const std::vector<std::string> names = platWatchPoll();
    if (names.empty())
        return changed;

    const std::vector<std::string> tiles = tileReloadArt();
    if (!tiles.empty()) {
        showMessage("Tiles reloaded: " + joined(tiles));
        changed = true;
    }
    if (gBackground[0] != '\0') {
        char background[kMessageBufferSize];
        // The index is padded to two digits: "SKY" with index 3 gives "SKY03.PCX".
        std::snprintf(background, sizeof background, "%s%02d.PCX", gBackground, (int)gBackgroundIndex);
        if (named(names, background)) {
            loadBackground();
            showMessage(std::string("Background reloaded: ") + background);
            changed = true;
        }
    }
    std::string path;
    const std::string animation = animationFileName(ed, &path);
    struct stat st;
    // A name can be reported for a file that has since been deleted or moved away; only a regular
    // file that exists now goes on. The call stands left of the || so that it runs even when
    // changed is already true.
    if (!animation.empty() && named(names, animation) && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        changed = animationChanged(ed, animation, path) || changed;
    return changed;
}

void diskSaved(Editor& ed, const std::string& path, const std::string& backup)
{
    platWatchIgnoreOwnWrite(path);
    platWatchIgnoreOwnWrite(backup);
    ed.disk.keptOverDisk = false;
    // With the name set here, followAnimation finds nothing new on the next pass and keeps the
    // identity taken below.
    ed.disk.animationName = ed.document.name();
    ed.disk.animationPath.clear();
    animationFileName(ed, &ed.disk.animationPath);
    // Falls back to the path just written when the document's name gives none.
    ed.disk.animationSeen = fileIdentityOf(ed.disk.animationPath.empty() ? path : ed.disk.animationPath);
}
