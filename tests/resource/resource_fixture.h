// Shared pieces of the resource tests: a fresh heap per test, a scratch
// folder for archives and loose files, and fatal-error checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "expect_fatal.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "services/error.h"

// Resource keeps its heap and purge list in static members, so each test gets a new heap and must
// leave the list empty for the next one.
class ResourceTest : public ::testing::Test {
protected:
    static constexpr int32_t kHeapSize = 1 << 20;

    void SetUp() override
    {
        errReset();
        heap = new ZHeap(kHeapSize);
        Resource::heap = heap;
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        char pattern[] = "/tmp/kaf-resource-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        dir += "/";
    }

    void TearDown() override
    {
        // Every archive of a test is gone by now; none may leave a node behind.
        EXPECT_EQ(Resource::purgeHead.next, &Resource::purgeHead);
        EXPECT_EQ(Resource::purgeHead.prev, &Resource::purgeHead);
        // Resets the list even after a failed check, so that one test's leftover node does not
        // upset the next.
        Resource::purgeHead.next = Resource::purgeHead.prev = &Resource::purgeHead;
        Resource::heap = nullptr;
        delete heap;
        std::filesystem::remove_all(dir);
        errReset();
    }

    std::string path(const std::string& name) const { return dir + name; }

    // A failed ASSERT leaves this function but not the calling test, which goes on.
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        FILE* file = fopen(path(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        if (!bytes.empty()) {
            ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        fclose(file);
    }

    void writeFile(const std::string& name, const std::string& text) const
    {
        writeFile(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    ZHeap* heap = nullptr;
    std::string dir;
};

// Takes a copy, so the result stays valid after the entry is evicted. p must point to at least n
// bytes.
inline std::vector<uint8_t> bytesOf(const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// Values wrap at 256: with seed 1, byte 36 is 253 and byte 37 is 4.
inline std::vector<uint8_t> pattern(size_t n, uint8_t seed = 1)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}
