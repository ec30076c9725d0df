// The identity of the animation's file, recorded at load and save and
// compared before the next save or a reload.
#include "editor/animation_file.h"

#include "editor/editor_context.h"
#include "editor/kaffile.h"
#include "platform/platform.h"

namespace {

// The file the document's name names on disk, found as loading finds it;
// "" when the name does not fit.
std::string animationFile(const Editor& ed)
{
    char name[kKafNameSize];
    return kafDiskName(ed.document.name(), ".KAF", name) ? platResolveName(name) : std::string();
}

}  // namespace

void kafRecordFileIdentity(Editor& ed)
{
    const std::string path = animationFile(ed);
    ed.animationFile = {path, path.empty() ? FileIdentity{} : fileIdentityOf(path)};
}

void kafRecordFileIdentity(Editor& ed, const std::string& path, const struct stat& st)
{
    ed.animationFile = {path, fileIdentityOf(st)};
}

bool kafFileChangedOnDisk(Editor& ed)
{
    const std::string path = animationFile(ed);
    if (path.empty() || ed.animationFile.path != path)
        return false;
    const FileIdentity now = fileIdentityOf(path);
    return now.exists && !sameFileVersion(now, ed.animationFile.identity);
}
