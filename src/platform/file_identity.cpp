/*
 * Turns stat results into comparable identities; a path whose stat fails yields the default one,
 * so two absent files compare equal.
 */
#include "platform/file_identity.h"

FileIdentity fileIdentityOf(const struct stat& st)
{
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    // 2 s and 5 ns become 2000000005; the cast makes the product 64-bit.
    id.modified = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    id.changed = (int64_t)st.st_ctim.tv_sec * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

FileIdentity fileIdentityOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? fileIdentityOf(st) : FileIdentity{};
}

bool sameFileVersion(const FileIdentity& a, const FileIdentity& b)
{
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified;
}
