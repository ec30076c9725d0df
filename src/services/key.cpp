/*
 * Turns raw keyboard bytes into a table of held keys and a ring of presses. newKeyHandler folds
 * prefix bytes into one code, drops filtered codes and passes the rest through keyCallback, if
 * set, before updating keystatus; presses also go to storePress, releases never do. keyGet takes
 * presses from the tail, while keyCompareStream and keyReadStream look back from the head and take
 * nothing. keyInstall sets the filters before the platform gets the handler, and keyRemove undoes
 * the registration. keyName and keyCodeByName translate between codes and text through the same
 * tables.
 */
#include "services/key.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/platform.h"

uint8_t keystatus[256];
KeyCallback keyCallback = nullptr;

namespace {

// Equal head and tail mean empty, so at most 255 presses can wait unread; one more brings the head
// round to the tail and the stream reads as empty.
constexpr int32_t kStreamSize = 256;

struct KeyState {
    uint8_t keyBuffer[kStreamSize] = {};
    // Written by the handler and keyPokeStream (under writeLock), read by the
    // main line; bufTail belongs to the main line alone.
    std::atomic<int32_t> bufHead{0};
    int32_t bufTail = 0;
    uint8_t extended = 0;  // 0, or 80h plus the prefix bytes still to drop
    uint8_t filterMake[256] = {};
    uint8_t filterBreak[256] = {};
    bool installed = false;
    bool exitRegistered = false;
    std::mutex writeLock;

    // Leaves installed and exitRegistered alone, since the platform and atexit registrations
    // outlast a reset. The filters end up empty until keyInstall sets them again.
    void reset()
    {
        memset(keyBuffer, 0, sizeof keyBuffer);
        bufHead.store(0);
        bufTail = 0;
        extended = 0;
        memset(filterMake, 0, sizeof filterMake);
        memset(filterBreak, 0, sizeof filterBreak);
    }
};

KeyState gKey;

// Stores a press at the head of the ring; a full ring overwrites silently.
void storePress(uint8_t code)
{
    // Keeps the handler and keyPokeStream from claiming the same slot.
    std::lock_guard<std::mutex> lock(gKey.writeLock);
    int32_t head = gKey.bufHead.load(std::memory_order_relaxed);
    gKey.keyBuffer[head] = code;
    // Published after the byte is stored: a reader that loads this head with acquire also sees the
    // code.
    gKey.bufHead.store((head + 1) % kStreamSize, std::memory_order_release);
}

void setFilters()
{
    memset(gKey.filterMake, 0, sizeof gKey.filterMake);
    memset(gKey.filterBreak, 0, sizeof gKey.filterBreak);
    // The Shift codes the keyboard inserts around the cursor keys, and the
    // releases of Pause and Break, which it sends with the press.
    gKey.filterMake[0xAA] = 1;
    gKey.filterMake[0xB6] = 1;
    gKey.filterBreak[0xAA] = 1;
    gKey.filterBreak[0xB6] = 1;
    gKey.filterBreak[0xC5] = 1;
    gKey.filterBreak[0xC6] = 1;
}

}  // namespace

const SCANTEXT ScanToText[56] = {
    {0x01, "Esc"},      {0x0E, "Backspace"}, {0x0F, "Tab"},   {0x1C, "Enter"},    {0x1D, "LCtrl"},    {0x2A, "LShift"},
    {0x36, "RShift"},   {0x37, "Pad*"},      {0x38, "LAlt"},  {0x39, "SpaceBar"}, {0x3A, "CapsLock"}, {0x3B, "F1"},
    {0x3C, "F2"},       {0x3D, "F3"},        {0x3E, "F4"},    {0x3F, "F5"},       {0x40, "F6"},       {0x41, "F7"},
    {0x42, "F8"},       {0x43, "F9"},        {0x44, "F10"},   {0x45, "NumLock"},  {0x46, "ScrlLock"}, {0x47, "Pad7"},
    {0x48, "Pad8"},     {0x49, "Pad9"},      {0x4A, "Pad-"},  {0x4B, "Pad4"},     {0x4C, "Pad5"},     {0x4D, "Pad6"},
    {0x4E, "Pad+"},     {0x4F, "Pad1"},      {0x50, "Pad2"},  {0x51, "Pad3"},     {0x52, "Pad0"},     {0x53, "Pad."},
    {0x54, "SysReq"},   {0x57, "F11"},       {0x58, "F12"},   {0x9C, "PadEnter"}, {0x9D, "RCtrl"},    {0xB5, "Pad/"},
    {0xB7, "PrntScrn"}, {0xB8, "RAlt"},      {0xC5, "Pause"}, {0xC6, "Break"},    {0xC7, "Home"},     {0xC8, "Up"},
    {0xC9, "PgUp"},     {0xCB, "Left"},      {0xCD, "Right"}, {0xCF, "End"},      {0xD0, "Down"},     {0xD1, "PgDn"},
    {0xD2, "Ins"},      {0xD3, "Del"},
};

// clang-format off
const uint8_t ScanToAscii[256] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 8,   9,     // 00
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 13,  0,   'a', 's',   // 10
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'','`', 0,   '\\','z', 'x', 'c', 'v',   // 20
    'b', 'n', 'm', ',', '.', '/', 0,   '*', 0,   ' ', 0,   0,   0,   0,   0,   0,     // 30
    0,   0,   0,   0,   0,   0,   0,   '7', '8', '9', '-', '4', '5', '6', '+', '1',   // 40
    '2', '3', '0', '.',                                                             // 50
};

const uint8_t ScanToAsciiShifted[256] = {
    0,   27,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 8,   9,     // 00
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 13,  0,   'A', 'S',   // 10
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z', 'X', 'C', 'V',   // 20
    'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' ', 0,   0,   0,   0,   0,   0,     // 30
    0,   0,   0,   0,   0,   0,   0,   '7', '8', '9', '-', '4', '5', '6', '+', '1',   // 40
    '2', '3', '0', '.',                                                             // 50
};
// clang-format on

void newKeyHandler(uint8_t byte)
{
    // E0h leaves 80h, so the next byte is the key; E1h leaves 81h, so one byte is dropped first.
    if ((byte & 0xF0) == 0xE0) {
        gKey.extended = 0x80 | (byte & 0x0F);
        return;
    }
    // Pause sends E1h 1Dh 45h: 1Dh only lowers 81h to 80h, then 45h becomes C5h.
    if (gKey.extended > 0x80) {
        gKey.extended--;  // a byte inside the Pause sequence
        return;
    }
    // Bit 7 of the byte means release, so the prefix supplies that bit of the code: E0h 48h and
    // E0h C8h are the press and release of C8h (Up).
    uint8_t code = (byte & 0x7F) | gKey.extended;
    gKey.extended = 0;

    if (!(byte & 0x80)) {
        // Tested before translation: an inserted E0h 2Ah becomes AAh and stops here, reaching
        // neither keystatus nor the stream.
        if (gKey.filterMake[code])
            return;
        if (keyCallback)
            code = keyCallback(code, 1);
        keystatus[code] = 1;
        // Stored even if the key was already down, so repeated make codes appear as further
        // presses.
        storePress(code);
    } else {
        if (gKey.filterBreak[code])
            return;
        // The callback has to map a release to the same code as its press, or the pressed entry
        // stays 1.
        if (keyCallback)
            code = keyCallback(code, 0);
        keystatus[code] = 0;
    }
}

uint8_t KeyModifiers::mask() const
{
    // Right Ctrl with Left Alt gives 2 | 4 = 6.
    return (shift() ? kModShift : 0) | (ctrl() ? kModCtrl : 0) | (alt() ? kModAlt : 0);
}

KeyModifiers keyReadModifiers()
{
    KeyModifiers held;
    held.lShift = keystatus[kKeyLShift] != 0;
    held.rShift = keystatus[kKeyRShift] != 0;
    held.lCtrl = keystatus[kKeyLCtrl] != 0;
    held.rCtrl = keystatus[kKeyRCtrl] != 0;
    held.lAlt = keystatus[kKeyLAlt] != 0;
    held.rAlt = keystatus[kKeyRAlt] != 0;
    return held;
}

bool keyStreamEmpty()
{
    return gKey.bufHead.load(std::memory_order_acquire) == gKey.bufTail;
}

void keyInstall()
{
    setFilters();
    platSetKeyQueries(keyStreamEmpty, keyCodeByName);
    platSetKeyHandler(newKeyHandler);
    gKey.installed = true;
    // An atexit entry cannot be withdrawn, so installing again after keyRemove must not add
    // another.
    if (!gKey.exitRegistered) {
        gKey.exitRegistered = true;
        atexit(keyRemove);
    }
}

void keyRemove()
{
    if (!gKey.installed)
        return;
    platSetKeyHandler(nullptr);
    platSetKeyQueries(nullptr, nullptr);
    gKey.installed = false;
}

void keyReset()
{
    memset(keystatus, 0, sizeof keystatus);
    keyCallback = nullptr;
    gKey.reset();
}

uint8_t keyGet()
{
    if (keyStreamEmpty())
        return 0;
    uint8_t code = gKey.keyBuffer[gKey.bufTail];
    gKey.bufTail = (gKey.bufTail + 1) % kStreamSize;
    return code;
}

bool keyCompareStream(const uint8_t* sequence, int32_t n)
{
    return keyCompareStream(sequence, n, 0);
}

// n + k must not exceed 256, as older presses have been overwritten; slots not yet written compare
// as 0.
bool keyCompareStream(const uint8_t* sequence, int32_t n, int32_t k)
{
    int32_t head = gKey.bufHead.load(std::memory_order_acquire);
    // C++ gives a negative remainder for a negative value, hence the added size: head 2, n 5, k 0
    // gives -3, then slot 253.
    int32_t index = ((head - n - k) % kStreamSize + kStreamSize) % kStreamSize;
    for (int32_t i = 0; i < n; i++) {
        if (gKey.keyBuffer[index] != sequence[i])
            return false;
        index = (index + 1) % kStreamSize;
    }
    return true;
}

void keyReadStream(uint8_t* buffer, int32_t n)
{
    int32_t head = gKey.bufHead.load(std::memory_order_acquire);
    int32_t index = ((head - n) % kStreamSize + kStreamSize) % kStreamSize;
    for (int32_t i = 0; i < n; i++) {
        buffer[i] = gKey.keyBuffer[index];
        index = (index + 1) % kStreamSize;
    }
}

void keyPokeStream(uint8_t code)
{
    storePress(code);
}

void keyFlushStream()
{
    // Only the tail moves; the codes stay in the ring, where keyCompareStream still finds them.
    gKey.bufTail = gKey.bufHead.load(std::memory_order_acquire);
}

const char* keyName(uint8_t code)
{
    // The table goes first, or 47h (Pad7) would be called "7" like 08h in the main row.
    for (const SCANTEXT& entry : ScanToText)
        if (entry.code == code)
            return entry.name;
    static char buffer[8];
    if (ScanToAscii[code]) {
        buffer[0] = static_cast<char>(toupper(ScanToAscii[code]));
        buffer[1] = '\0';
    } else {
        snprintf(buffer, sizeof buffer, "0x%0x", code);
    }
    return buffer;
}

int keyCodeByName(const char* name)
{
    if (!name || !*name)
        return -1;
    for (const SCANTEXT& entry : ScanToText)
        if (strcmp(entry.name, name) == 0)
            return entry.code;
    for (const SCANTEXT& entry : ScanToText)
        if (strcasecmp(entry.name, name) == 0)
            return entry.code;
    if (name[1] == '\0') {
        // The main keys come first in code order, so digits and operators
        // name the main row rather than the keypad.
        unsigned char ch = static_cast<unsigned char>(tolower(static_cast<unsigned char>(name[0])));
        for (int code = 1; code < 0x80; code++)
            if (ScanToAscii[code] == ch)
                return code;
        // Reached by characters that need Shift: "!" finds 02h, the key of "1".
        for (int code = 1; code < 0x80; code++)
            if (ScanToAsciiShifted[code] == static_cast<unsigned char>(name[0]))
                return code;
        return -1;
    }
    // The form keyName gives keys without a name.
    if (name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        char* end = nullptr;
        long code = strtol(name + 2, &end, 16);
        // A bare "0x" would parse as 0, so a digit position must be filled; trailing text and
        // values above FFh are refused.
        if (name[2] && *end == '\0' && code >= 0 && code <= 0xFF)
            return static_cast<int>(code);
    }
    return -1;
}
