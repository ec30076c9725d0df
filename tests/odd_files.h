// Files that are not what their names promise, for tests of how the program
// reads what it is given: a named pipe (which would hold open() for ever), a
// device that never ends, a folder, and a huge sparse file (which takes no
// disk space).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace oddfiles {

enum class Odd { Pipe, Device, Folder, Sparse };
constexpr Odd kOdd[] = {Odd::Pipe, Odd::Device, Odd::Folder, Odd::Sparse};

inline const char* OddName(Odd odd)
{
    switch (odd) {
    case Odd::Pipe: return "a named pipe";
    case Odd::Device: return "/dev/zero";
    case Odd::Folder: return "a folder";
    case Odd::Sparse: return "a sparse file of 4 TiB";
    }
    return "";
}

// A file of size bytes that holds no data.
inline void MakeSparse(const std::filesystem::path& path, off_t size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

// Puts the odd kind of file at path in place of whatever was there.
inline void MakeOdd(const std::filesystem::path& path, Odd odd)
{
    std::filesystem::remove_all(path);
    switch (odd) {
    case Odd::Pipe: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Odd::Device: std::filesystem::create_symlink("/dev/zero", path); break;
    case Odd::Folder: std::filesystem::create_directory(path); break;
    case Odd::Sparse: MakeSparse(path, off_t(4) << 40); break;
    }
}

}  // namespace oddfiles
