/*
 * Collects entries in memory and turns them into one archive image. The add overloads only append
 * to a list; build lays that list out afresh on each call and leaves it unchanged, so the entries
 * stay unscrambled and can be built again. write saves what build returns.
 */
#include "rffwriter/rffwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "resource/resource.h"

namespace {

// Relies on out being zeroed beforehand: "Font1" with a limit of 8 becomes FONT1 and three zero
// bytes, while text that fills the field gets no terminator.
void putField(char* out, const std::string& text, size_t limit)
{
    for (size_t i = 0; i < limit && i < text.size(); i++) {
        char c = text[i];
        out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

}  // namespace

void RffWriter::add(const std::string& name, const std::string& type, uint32_t id, uint8_t flags,
                    std::vector<uint8_t> data)
{
    list.push_back(Entry{name, type, id, flags, std::move(data)});
}

void RffWriter::add(Entry entry)
{
    list.push_back(std::move(entry));
}

void RffWriter::add(const std::string& name, const std::string& type, uint32_t id, uint8_t flags,
                    const std::string& text)
{
    add(name, type, id, flags, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> RffWriter::build(uint16_t version) const
{
    // Room for the header comes first so that offsets count from the start of the file; its
    // contents wait until the dictionary's place is known.
    std::vector<uint8_t> image(sizeof(RFFHEADER));
    std::vector<RFFDICTENTRY> dictionary;
    for (const Entry& entry : list) {
        RFFDICTENTRY node{};
        node.offset = static_cast<int32_t>(image.size());
        node.size = static_cast<int32_t>(entry.data.size());
        memcpy(node.unused, entry.unused.data(), sizeof node.unused);
        node.flags = entry.flags;
        putField(node.type, entry.type, sizeof node.type);
        putField(node.name, entry.name, sizeof node.name);
        node.id = entry.id;
        dictionary.push_back(node);

        // An index, since the insert may reallocate the image.
        size_t start = image.size();
        image.insert(image.end(), entry.data.begin(), entry.data.end());
        if (entry.flags & kDictFlagCrypt) {
            // An entry shorter than the limit is scrambled whole.
            int32_t scrambled = std::min<int32_t>(node.size, kRffCryptBytes);
            Resource::Crypt(image.data() + start, scrambled, kResourceCryptKey);
        }
    }

    RFFHEADER header{};
    memcpy(header.magic, kRffMagic, sizeof header.magic);
    header.version = version;
    header.dictOffset = static_cast<int32_t>(image.size());
    header.entryCount = static_cast<int32_t>(dictionary.size());
    memcpy(image.data(), &header, sizeof header);

    size_t dictStart = image.size();
    size_t dictBytes = dictionary.size() * sizeof(RFFDICTENTRY);
    image.resize(dictStart + dictBytes);
    // An empty vector's data() may be null, which memcpy must not be given.
    if (dictBytes)
        memcpy(image.data() + dictStart, dictionary.data(), dictBytes);
    // The key depends on the dictionary's offset, which stays readable in the unscrambled header.
    if ((version >> 8) == kRffVersionCrypt)
        Resource::Crypt(image.data() + dictStart, static_cast<int32_t>(dictBytes), rffDictionaryKey(header.dictOffset));
    return image;
}

bool RffWriter::write(const std::string& path, uint16_t version) const
{
    std::vector<uint8_t> image = build(version);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(image.data(), 1, image.size(), file) == image.size();
    // Closing comes first in the expression so that it happens even after a short write; it also
    // flushes buffered bytes, so it can fail itself.
    ok = (fclose(file) == 0) && ok;
    return ok;
}
