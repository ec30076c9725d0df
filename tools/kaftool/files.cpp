/*
 * Moves whole files in and out of memory, loads animations and brings up the engine for a data
 * folder. The path "-" means standard input or output in the two whole-file functions, so
 * readKafFile takes it as well. Their failures return false with a text meant to follow the file's
 * name, whereas openDataFolder raises an error when there are no tiles. dataScreenPalette converts
 * the engine's current colours and so belongs after openDataFolder, which selects the palette.
 */
#include "kaftool/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "anim/kaf.h"
#include "config/config.h"
#include "kaftool/report.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "screen/screen.h"
#include "services/atomic_file.h"
#include "services/dpmi.h"
#include "services/error.h"
#include "services/file.h"
#include "tile/tile.h"

bool readWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes, std::string* error,
                   bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    if (path != "-") {
        // A named file is read only when it is a regular one of at most
        // limit bytes: a named pipe or a device would hold kaftool for ever.
        FileInput read = FileReadInput(path.c_str(), static_cast<int64_t>(limit), bytes);
        if (tooLarge)
            *tooLarge = read.status == FileInputStatus::TooLarge;
        *error = read.status == FileInputStatus::NotRegular ? "is not a regular file" : read.reason();
        return read.ok();
    }
    // Standard input is whatever the user gave: read up to the limit.
    bytes->clear();
    uint8_t buffer[65536];
    size_t n;
    // Going on while the size equals the limit lets input of exactly that length reach its end,
    // while one byte more is noticed. The buffer can pass the limit by at most one chunk before
    // the test below empties it.
    while (bytes->size() <= limit && (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    if (std::ferror(stdin)) {
        *error = std::strerror(errno);
        return false;
    }
    if (bytes->size() > limit) {
        bytes->clear();
        if (tooLarge)
            *tooLarge = true;
        *error = "is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    return true;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error, AtomicLinks links)
{
    if (path == "-") {
        // The flush brings out errors that buffering would otherwise hide until exit.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
            *error = std::string("cannot write to standard output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    switch (atomicWriteFile(path.c_str(), bytes.data(), bytes.size(), nullptr, links)) {
    case AtomicWriteResult::Saved: return true;
    case AtomicWriteResult::NotAFile: *error = "cannot be written: not a regular file"; return false;
    default: *error = std::string("cannot be written: ") + std::strerror(errno); return false;
    }
}

namespace {

constexpr const char* kJsonFormMessage =
    "is JSON (kaftool's text form of an animation), not a KAF file: kaftool build makes the KAF file from it";

// Text that starts, after white space, with a JSON object.
bool looksLikeJson(const std::vector<uint8_t>& bytes)
{
    // The first byte that is not white space decides; empty or blank input is not JSON.
    for (uint8_t c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c == '{';
    return false;
}

}  // namespace

bool readKafFile(const std::string& path, KafFile* file, std::string* error)
{
    bool tooLarge = false;
    if (!readWholeFile(path, sizeof(KAF), &file->image, error, &tooLarge)) {
        // Longer than the longest animation: as loading judges it.
        *error = tooLarge ? "is damaged" : "cannot be read: " + *error;
        return false;
    }
    const std::vector<uint8_t>& image = file->image;
    switch (kafCheckImage(image.data(), (int64_t)image.size())) {
    case KafFileCheck::Ok: break;
    case KafFileCheck::Corrupted: *error = looksLikeJson(image) ? kJsonFormMessage : "KAF file corrupted"; return false;
    case KafFileCheck::Damaged: *error = "is damaged"; return false;
    }
    file->record = std::make_unique<KAF>();
    // Clears the whole record, then sets the header defaults. LoadImage must come after both, or
    // they would wipe out what it loaded.
    std::memset(static_cast<void*>(file->record.get()), 0, sizeof(KAF));
    file->record->ResetHeader(gDefaultOriginX, gDefaultOriginY);
    // The version is stored low byte first at offsets 4 and 5: bytes 02 05 give 0x0502. An image
    // too short to hold it counts as version 0.
    file->version = image.size() >= 6 ? uint16_t(image[4] | image[5] << 8) : 0;
    KafImage result = file->record->LoadImage(image.data(), (int32_t)image.size());
    // Another version is not a failure here, so callers must test otherVersion before they use the
    // frames.
    file->otherVersion = result == KafImage::OtherVersion;
    return true;
}

// The result tells whether the sounds archive was opened, not whether the folder is usable: false
// is normal when sounds is false or the archive is missing.
bool openDataFolder(const std::string& folder, bool sounds)
{
    std::string shown = folder.empty() ? "." : folder;
    reportSetFile(shown);
    // Start-up's progress lines belong to the editor's console, not to
    // kaftool's output.
    platSetTextEcho(false);
    CONFIG_ReadSetup();
    Resource::heap = new ZHeap(static_cast<int32_t>(dpmiDetermineMaxRealAlloc()));
    // The file set for reports follows what is being opened and returns to the folder afterwards;
    // a new step that opens a file should do the same.
    reportSetFile(gResourceRFF);
    gSysRes.Init(gResourceRFF, "*.*");
    tileRegisterEngineHooks();
    scrInit();
    reportSetFile(shown);
    if (tileInit() <= 0)
        ThrowError("ART files not found");
    scrCreateStdColors();
    scrSetGamma(gGamma);
    scrSetPalette(gBackgroundPal);
    if (!sounds || access(platResolveName(gSoundsRFF).c_str(), F_OK) != 0)
        return false;
    reportSetFile(gSoundsRFF);
    gSoundRes.Init(gSoundsRFF, "*.RAW");
    reportSetFile(shown);
    return true;
}

// Returns 256 red, green, blue triples, 255 becoming 63 and 130 becoming 32. The table is static:
// callers do not free it, and the next call overwrites it.
const uint8_t* dataScreenPalette()
{
    // The screen's colours are 8-bit; the DAC takes their top six bits.
    static uint8_t dac[768];
    for (int i = 0; i < 256; i++) {
        dac[i * 3] = baseDAC[i].r >> 2;
        dac[i * 3 + 1] = baseDAC[i].g >> 2;
        dac[i * 3 + 2] = baseDAC[i].b >> 2;
    }
    return dac;
}
