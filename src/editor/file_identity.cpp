// The identity of the animation's file, recorded at load and save and
// compared before the next save or a reload.
#include "editor/file_identity.h"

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

FileIdentity fileIdentityFrom(const std::string& path, const struct stat& st)
{
    FileIdentity identity;
    identity.path = path;
    identity.exists = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modified = st.st_mtim;
    return identity;
}

FileIdentity fileIdentityAt(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        FileIdentity missing;
        missing.path = path;
        return missing;
    }
    return fileIdentityFrom(path, st);
}

bool sameFileIdentity(const FileIdentity& a, const FileIdentity& b)
{
    if (a.exists != b.exists)
        return false;
    return !a.exists || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec);
}

void kafRecordFileIdentity(Editor& ed)
{
    ed.animationFile = fileIdentityAt(animationFile(ed));
}

bool kafFileChangedOnDisk(Editor& ed)
{
    const std::string path = animationFile(ed);
    if (path.empty() || ed.animationFile.path != path)
        return false;
    const FileIdentity now = fileIdentityAt(path);
    return now.exists && !sameFileIdentity(now, ed.animationFile);
}
