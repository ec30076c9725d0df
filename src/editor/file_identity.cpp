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

FileIdentity fileIdentityOfStat(const struct stat& st)
{
    FileIdentity identity;
    identity.exists = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modified = st.st_mtim;
    return identity;
}

void kafRecordFileIdentity(Editor& ed)
{
    const std::string path = animationFile(ed);
    ed.animationFile = {path, path.empty() ? FileIdentity{} : fileIdentity(path)};
}

void kafRecordFileIdentity(Editor& ed, const std::string& path, const struct stat& st)
{
    ed.animationFile = {path, fileIdentityOfStat(st)};
}

bool kafFileChangedOnDisk(Editor& ed)
{
    const std::string path = animationFile(ed);
    if (path.empty() || ed.animationFile.path != path)
        return false;
    const FileIdentity now = fileIdentity(path);
    return now.exists && !(now == ed.animationFile.identity);
}
