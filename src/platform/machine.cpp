// The operating-system services that DPMI and DOS gave the program: free
// memory, file handles, DOS-style names on a case-sensitive file system,
// directory search by pattern, temporary files, a monotonic clock.
#include <dirent.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_pattern.h"
#include "platform/platform.h"

namespace {

// Follows symbolic links, so a dangling link counts as absent; a folder counts as present.
bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals want ignoring case, the first in
// byte order when several do; "" when none does.
std::string findFolded(const std::string& folder, const std::string& want)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        // readdir gives entries in no fixed order, so all of them are compared and the smallest is
        // kept. With both "Data" and "DATA" present, "DATA" is chosen every time.
        if (::strcasecmp(entry->d_name, want.c_str()) == 0 && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

// Gives bytes. The kernel's MemAvailable estimate comes first because it counts cache that can be
// reclaimed, which the free page count used as a fallback does not. The result is 0 when neither
// source answers.
uint64_t platFreeMemory()
{
    if (std::FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kb = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, meminfo))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
        std::fclose(meminfo);
        if (found)
            return static_cast<uint64_t>(kb) * 1024;
    }
    long pages = ::sysconf(_SC_AVPHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

// Tries to raise the soft limit on open files to wanted and returns the limit then in force, or 0
// when it cannot be read. The limit is never lowered, and a wanted of 0 or less only asks.
int platFileHandles(int wanted)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (wanted > 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < static_cast<rlim_t>(wanted)) {
        struct rlimit raised = limit;
        // An unprivileged process may raise its soft limit only as far as the hard one. Wanting
        // 1000 with a soft limit of 256 and a hard limit of 512 sets 512.
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? static_cast<rlim_t>(wanted)
                                                          : std::min(limit.rlim_max, static_cast<rlim_t>(wanted));
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 0x7FFFFFFF)
        return 0x7FFFFFFF;
    return static_cast<int>(limit.rlim_cur);
}

// Finds the real spelling of a path on a case-sensitive file system: "DATA/LEVEL.DAT" becomes
// "Data/level.dat" if that is what the disk holds. A name that exists as given wins over any match
// by case.
std::string platResolveName(const std::string& name)
{
    if (name.empty() || exists(name))
        return name;
    // Walk the path one component at a time, keeping components that exist as
    // given and replacing the others by their case-insensitive match.
    std::string resolved;
    size_t start = 0;
    if (name[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        bool last = slash == std::string::npos;
        std::string component = name.substr(start, last ? std::string::npos : slash - start);
        if (!component.empty()) {
            std::string candidate = resolved + component;
            if (component != "." && component != ".." && !exists(candidate)) {
                // resolved is empty or ends in '/' here, so it names the folder searched;
                // findFolded takes empty as the current folder. One component without a match
                // returns the whole name as it was given, not a half-resolved one.
                std::string match = findFolded(resolved, component);
                if (match.empty())
                    return name;
                candidate = resolved + match;
            }
            resolved = candidate;
            if (!last)
                resolved += '/';
        }
        // After a trailing slash the last component is empty and adds nothing, so "DATA/" resolves
        // to "Data/" with its slash. Doubled slashes shrink to one in the same way.
        if (last)
            break;
        start = slash + 1;
    }
    return resolved;
}

// Only the part after the last '/' is a pattern; the folder before it is resolved ignoring case. A
// folder that cannot be opened gives an empty list.
std::vector<PlatDirEntry> platListDir(const std::string& pattern)
{
    std::vector<PlatDirEntry> entries;
    size_t slash = pattern.rfind('/');
    std::string folder, prefix, filePattern = pattern;
    if (slash != std::string::npos) {
        folder = platResolveName(pattern.substr(0, slash + 1));
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        prefix = folder;
        filePattern = pattern.substr(slash + 1);
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return entries;
    while (dirent* entry = ::readdir(dir)) {
        std::string fileName = entry->d_name;
        if (fileName == "." || fileName == ".." || !platDosPatternMatch(filePattern, fileName))
            continue;
        struct stat st;
        // stat needs the folder in front, since fileName alone would be looked up in the current
        // folder. Folders and devices are skipped, while a link to a regular file is listed.
        if (::stat((prefix + fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        PlatDirEntry listed;
        listed.name = prefix + fileName;
        // The last dot divides the name: "A.TAR.GZ" has base "A.TAR" and ext "GZ". Without a dot,
        // substr takes the whole name as base.
        size_t dot = fileName.rfind('.');
        listed.base = fileName.substr(0, dot);
        listed.ext = dot == std::string::npos ? "" : fileName.substr(dot + 1);
        // The field has 32 bits, so larger files are reported as 0xFFFFFFFF instead of wrapping
        // round to a small size.
        listed.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
        entries.push_back(listed);
    }
    ::closedir(dir);
    // Names equal but for case are ordered by their bytes, so the result does not depend on the
    // order readdir happens to give.
    std::sort(entries.begin(), entries.end(), [](const PlatDirEntry& a, const PlatDirEntry& b) {
        int folded = ::strcasecmp(a.name.c_str(), b.name.c_str());
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    return entries;
}

// Counts from an arbitrary start and does not jump when the system time is set, so only
// differences between two calls mean anything.
uint64_t platMillis()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
