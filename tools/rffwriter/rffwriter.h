// Builds RFF archives from named entries:
//
//   RffWriter w;
//   w.add("GAMMA", "DAT", 0, 0, bytes);
//   w.add("FONT1", "ZFN", 1, kDictFlagId | kDictFlagCrypt, fontBytes);
//   w.write("GUI.RFF", kRffWriterScrambled);
//
// Names and types are upper-cased (letters a to z) and cut to 8 and 3
// characters, as the archive stores them. Data of entries with
// kDictFlagCrypt are scrambled over their first 256 bytes with the resource
// key; a version with high byte 3 stores the dictionary scrambled as well.
// The file holds the header, the data of each entry in the order added, then
// the dictionary.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "resource/rff_format.h"

constexpr uint16_t kRffWriterPlain = 0x0200;
constexpr uint16_t kRffWriterScrambled = 0x0300;

class RffWriter {
public:
    struct Entry {
        std::string name;
        std::string type;
        uint32_t id = 0;
        uint8_t flags = 0;
        std::vector<uint8_t> data;
        // Entry bytes 24 to 31, which the reader does not use; kaftool keeps
        // the time of the file an entry was added from in the first four.
        std::array<uint8_t, 8> unused{};
    };

    void add(const std::string& name, const std::string& type, uint32_t id, uint8_t flags, std::vector<uint8_t> data);
    void add(const std::string& name, const std::string& type, uint32_t id, uint8_t flags, const std::string& text);
    void add(Entry entry);
    const std::vector<Entry>& entries() const { return list; }

    // The archive's bytes.
    std::vector<uint8_t> build(uint16_t version = kRffWriterPlain) const;
    // Writes build(version) to path; false when the file cannot be written.
    bool write(const std::string& path, uint16_t version = kRffWriterPlain) const;

private:
    std::vector<Entry> list;
};
