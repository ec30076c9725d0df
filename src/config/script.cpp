/*
 * Keeps a small fixed table of parsed setup files, which callers address by handle. Loading splits
 * the text into an ordered list of lines plus sections with case-insensitive lookup, so a later
 * save can write the file back in its own order with its comments. The getters find the raw text
 * of a value and interpret it on each call, while the put functions change that text in memory,
 * and only SCRIPT_Save brings it to disk. A handle is good from a successful load until
 * SCRIPT_Free or SCRIPT_Reset. Load and save errors come back as messages, but a badly quoted
 * string ends in SCRIPT_Fatal.
 */
#include "config/script.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "services/atomic_file.h"
#include "services/debug.h"
#include "services/file.h"

namespace {

struct ScriptEntry {
    std::string key;  // as first written
    // The raw text after the separator, quotes included; the getters interpret it.
    std::string value;
};

struct ScriptSection {
    std::string name;  // as first written
    std::vector<ScriptEntry> entries;
    // Holds indices, not pointers, so it stays right when entries grows and moves. Single entries
    // are not removed, so an index keeps its meaning.
    std::unordered_map<std::string, size_t> byKey;  // lower-case key -> entry
};

enum class LineKind : uint8_t { Section, Entry, Comment };

// One line of the file as it will be saved. A section header names its
// section (text is the name as written on that line), an entry points into
// its section's entries, a comment holds its text.
struct ScriptLine {
    LineKind kind;
    // For a comment, the section it stands in; putValue relies on this to find where a section
    // ends.
    size_t section;
    // Used for entry lines only, 0 for the others.
    size_t entry;
    std::string text;
};

struct ScriptFile {
    bool inUse = false;
    std::vector<ScriptSection> sections;
    std::unordered_map<std::string, size_t> byName;  // lower-case name -> section
    std::vector<ScriptLine> lines;
};

struct ScriptState {
    // The handle is the index into this array.
    ScriptFile files[kScriptMaxFiles];
    ScriptFatalHook fatalHook = nullptr;

    void reset()
    {
        // Assigning a fresh ScriptFile also clears inUse, so every handle given out before becomes
        // invalid.
        for (ScriptFile& file : files)
            file = ScriptFile{};
        fatalHook = nullptr;
    }
};

ScriptState gScript;

constexpr char kQuote = '"';
constexpr int kMessageSize = 256;

bool isBlank(uint8_t c)
{
    // NUL, tab, carriage return and line feed all count as blank. The parameter is unsigned, so
    // bytes from 128 up do not.
    return c <= 32;
}
bool isControl(uint8_t c)
{
    // Unlike isBlank this excludes the space, so values and comments may contain spaces but stop
    // at a tab.
    return c < 32 || c == 127;
}

std::string lowerCase(const std::string& text)
{
    std::string folded = text;
    // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...)
{
    char message[kMessageSize];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 255 characters, for instance when a file name or section name is
    // very long.
    vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    return message;
}

}  // namespace

void SCRIPT_Fatal(const char* fmt, ...)
{
    // A buffer of its own, not a string: a hook may jump out of here.
    char message[kMessageSize];
    va_list args;
    va_start(args, fmt);
    vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    // The hook may leave by a jump. If it returns, the message is printed and the program exits,
    // so callers can rely on not getting control back.
    if (gScript.fatalHook)
        gScript.fatalHook(message);
    printf("%s\n", message);
    exit(1);
}

void SCRIPT_SetFatalHook(ScriptFatalHook hook)
{
    gScript.fatalHook = hook;
}

namespace {

ScriptFile& fileOf(int32_t handle)
{
    // Handles must come from a successful load and not have been freed since.
    dassert(handle >= 0 && handle < kScriptMaxFiles && gScript.files[handle].inUse);
    return gScript.files[handle];
}

ScriptSection* findSection(ScriptFile& file, const char* name)
{
    auto it = file.byName.find(lowerCase(name));
    // The pointer goes into the sections vector, so adding a section may leave it dangling.
    return it == file.byName.end() ? nullptr : &file.sections[it->second];
}

size_t addSection(ScriptFile& file, const std::string& name)
{
    // emplace does nothing when the folded name exists, so "[Setup]" and a later "[SETUP]" share
    // one section under the first spelling. Otherwise the current size is the index the new
    // section gets just below.
    auto [it, added] = file.byName.emplace(lowerCase(name), file.sections.size());
    if (added)
        file.sections.push_back(ScriptSection{name, {}, {}});
    return it->second;
}

// Null when the section or the key is missing. The text belongs to the store and must not be kept
// across changes to it.
const std::string* findValue(int32_t handle, const char* section, const char* key)
{
    ScriptSection* s = findSection(fileOf(handle), section);
    if (!s)
        return nullptr;
    auto it = s->byKey.find(lowerCase(key));
    return it == s->byKey.end() ? nullptr : &s->entries[it->second].value;
}

// Sets the value of key in section s; a key it lacks is added to its entries,
// and its line goes to insertAt (an index into the lines, or npos for the end).
void setEntry(ScriptFile& file, size_t s, const std::string& key, const std::string& value, size_t insertAt)
{
    ScriptSection& section = file.sections[s];
    auto [it, added] = section.byKey.emplace(lowerCase(key), section.entries.size());
    if (!added) {
        // A repeated key keeps its first spelling and its place, and the last value wins: "A=1"
        // followed by "a=2" leaves one line, "A = 2".
        section.entries[it->second].value = value;
        return;
    }
    section.entries.push_back(ScriptEntry{key, value});
    ScriptLine line{LineKind::Entry, s, it->second, {}};
    // The npos value is larger than any size, so it ends up here as an append.
    if (insertAt >= file.lines.size())
        file.lines.push_back(std::move(line));
    else
        file.lines.insert(file.lines.begin() + std::ptrdiff_t(insertAt), std::move(line));
}

int32_t newFile(std::string* error)
{
    for (int32_t handle = 0; handle < kScriptMaxFiles; handle++) {
        if (!gScript.files[handle].inUse) {
            gScript.files[handle] = ScriptFile{};
            // The slot is taken before anything is parsed, so a load that fails afterwards has to
            // free it.
            gScript.files[handle].inUse = true;
            return handle;
        }
    }
    *error = "SCRIPT_New: No free script file slots available\n";
    return -1;
}

// Parses the whole file into an empty store; false with the message on a
// malformed line.
bool parse(ScriptFile& file, const uint8_t* data, size_t size, const char* filename, std::string* error)
{
    const size_t none = size_t(-1);
    size_t current = none;
    size_t pos = 0;
    int32_t lineNumber = 1;
    while (pos < size) {
        // Skips indentation and empty lines alike. Empty lines leave no trace in the store, so a
        // save drops them.
        if (isBlank(data[pos])) {
            if (data[pos] == '\n')
                lineNumber++;
            pos++;
            continue;
        }
        const uint8_t* line = data + pos;
        const uint8_t* feed = static_cast<const uint8_t*>(memchr(line, '\n', size - pos));
        size_t end = feed ? size_t(feed - line) : size - pos;
        // Stops on the line feed itself, not after it, so that the blank skipping above counts the
        // line.
        pos += end;
        // The first byte is not blank, so it survives the removal of the carriage return. The
        // length is therefore at least 1, and length - 1 below cannot wrap around.
        size_t length = end > 0 && line[end - 1] == '\r' ? end - 1 : end;
        if (length > kScriptMaxLine) {
            *error = format("Token too large on line %i\nin file %s\n", lineNumber, filename);
            return false;
        }

        if (line[0] == '[') {
            // Anything after the closing bracket is ignored and not kept.
            const uint8_t* close = static_cast<const uint8_t*>(memchr(line + 1, ']', length - 1));
            if (!close) {
                std::string rest(reinterpret_cast<const char*>(line + 1), length - 1);
                *error = format("No matching bracket found for section %s in file %s\n", rest.c_str(), filename);
                return false;
            }
            std::string name(reinterpret_cast<const char*>(line + 1), size_t(close - line - 1));
            // A repeated header continues the earlier section, yet gets a line of its own so the
            // layout survives a save.
            current = addSection(file, name);
            file.lines.push_back(ScriptLine{LineKind::Section, current, 0, name});
            continue;
        }

        if (line[0] == ';') {
            // Comments ahead of the first section belong to none and are dropped.
            if (current == none)
                continue;
            size_t stop = 1;
            while (stop < length && !isControl(line[stop]))
                stop++;
            file.lines.push_back(ScriptLine{LineKind::Comment, current, 0,
                                            std::string(reinterpret_cast<const char*>(line + 1), stop - 1)});
            continue;
        }

        // Other text ahead of the first section is skipped without any check of its form.
        if (current == none)
            continue;
        size_t p = 0;
        // The key ends at the first blank, so "My Key = 1" fails below: after "My" comes "K" where
        // "=" is expected.
        while (p < length && !isBlank(line[p]) && line[p] != '=')
            p++;
        std::string key(reinterpret_cast<const char*>(line), p);
        while (p < length && isBlank(line[p]))
            p++;
        if (p >= length || line[p] != '=') {
            *error = format("No entry separator found for %s in %s\n", file.sections[current].name.c_str(), filename);
            return false;
        }
        p++;
        while (p < length && isBlank(line[p]))
            p++;
        size_t start = p;
        // The value runs to the first control character. Trailing spaces and a ";" inside it are
        // part of the value.
        while (p < length && !isControl(line[p]))
            p++;
        // Here none serves as the npos index, so lines are appended in file order.
        setEntry(file, current, key, std::string(reinterpret_cast<const char*>(line + start), p - start), none);
    }
    return true;
}

// Reads a number as the store writes it; false for "~" and for text that does
// not start like a number. Values beyond 32 bits saturate.
bool parseNumber(const char* text, int32_t* number)
{
    const char* p = text;
    // Only a lower-case "x" marks hexadecimal; "0X10" is read as decimal and gives 0.
    if (p[0] == '0' && p[1] == 'x') {
        uint64_t value = 0;
        for (p += 2;; p++) {
            int digit;
            if (*p >= '0' && *p <= '9')
                digit = *p - '0';
            else if (*p >= 'a' && *p <= 'f')
                digit = *p - 'a' + 10;
            else if (*p >= 'A' && *p <= 'F')
                digit = *p - 'A' + 10;
            else
                break;
            value = value * 16 + uint64_t(digit);
            // Clamping at each digit keeps the next multiplication far inside 64 bits. The result
            // is reinterpreted as signed, so 0xFFFFFFFF gives -1.
            if (value > UINT32_MAX)
                value = UINT32_MAX;
        }
        *number = int32_t(uint32_t(value));
        return true;
    }
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    if (*p < '0' || *p > '9')
        return false;
    // The negative limit is one larger, so "-2147483648" is read exactly while "3000000000"
    // becomes 2147483647. The negation is done in 64 bits because it would overflow in 32.
    const int64_t limit = negative ? -int64_t(INT32_MIN) : INT32_MAX;
    int64_t value = 0;
    // Text after the digits is ignored: "12abc" gives 12.
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        if (value > limit)
            value = limit;
    }
    *number = int32_t(negative ? -value : value);
    return true;
}

// Copies text cut to fit dest (size > 0).
void copyCut(char* dest, size_t size, const char* text)
{
    // Leaves room for the terminator: a 12-byte dest gets at most 11 characters. A size of 0 would
    // wrap around.
    size_t n = strnlen(text, size - 1);
    memcpy(dest, text, n);
    dest[n] = 0;
}

// Takes up to kScriptMaxString characters after the opening quote at *p into
// buffer; true when the closing quote follows, with *p just past it.
bool takeQuoted(const char** p, char (&buffer)[kScriptMaxString + 1])
{
    const char* s = *p + 1;
    size_t n = 0;
    while (*s && *s != kQuote && n < kScriptMaxString)
        buffer[n++] = *s++;
    buffer[n] = 0;
    // Reached at the end of the text or at the length limit. The pointer stays on the opening
    // quote, and buffer holds what was read, which the callers put in their message.
    if (*s != kQuote)
        return false;
    *p = s + 1;
    return true;
}

std::string entryLine(const ScriptFile& file, const ScriptLine& line)
{
    const ScriptEntry& entry = file.sections[line.section].entries[line.entry];
    std::string text = entry.key + " = " + entry.value;
    // The spaced form may not fit a line that was read without spaces; the
    // tight form always does, so the file stays readable.
    if (text.size() > kScriptMaxLine)
        text = entry.key + "=" + entry.value;
    return text;
}

}  // namespace

int32_t SCRIPT_LoadBuffer(const void* data, size_t size, const char* filename, std::string* error)
{
    int32_t handle = newFile(error);
    if (handle < 0)
        return -1;
    // On failure the half-filled store is thrown away, which makes its slot available again. The
    // file name is used only in messages.
    if (!parse(gScript.files[handle], static_cast<const uint8_t*>(data), size, filename, error)) {
        SCRIPT_Free(handle);
        return -1;
    }
    return handle;
}

int32_t SCRIPT_Load(const char* filename, std::string* error)
{
    std::string path = platResolveName(filename);
    std::vector<uint8_t> bytes;
    FileInput read = FileReadInput(path.c_str(), kScriptMaxFileSize, &bytes);
    // A missing file is no error at this level: it gives an empty store that can be filled and
    // saved. A caller that requires the file has to notice this itself.
    if (read.status == FileInputStatus::CannotOpen && read.errorCode == ENOENT)
        return SCRIPT_LoadBuffer("", 0, filename, error);
    if (read.status == FileInputStatus::ReadFailed) {
        *error = format("Error reading %s: %s\n", filename, read.reason().c_str());
        return -1;
    }
    if (read.status == FileInputStatus::CannotOpen) {
        *error = format("Error opening %s: %s\n", filename, read.reason().c_str());
        return -1;
    }
    if (!read.ok()) {
        // Not a setup file at all (a folder, a named pipe, a device, a huge file).
        *error = format("Error opening %s: %s %s\n", filename, filename, read.reason().c_str());
        return -1;
    }
    return SCRIPT_LoadBuffer(bytes.data(), bytes.size(), filename, error);
}

void SCRIPT_Free(int32_t handle)
{
    // Also invalidates pointers obtained from SCRIPT_Entry for this handle.
    fileOf(handle) = ScriptFile{};
}

void SCRIPT_Reset()
{
    gScript.reset();
}

std::string SCRIPT_Text(int32_t handle)
{
    // Builds the text from the line list, taking each entry's current value. Spacing and line ends
    // are normalised: "X=1" and a line feed become "X = 1" with carriage return and line feed.
    const ScriptFile& file = fileOf(handle);
    std::string text;
    for (const ScriptLine& line : file.lines) {
        switch (line.kind) {
        case LineKind::Section: text += "[" + line.text + "]"; break;
        case LineKind::Entry: text += entryLine(file, line); break;
        case LineKind::Comment: text += ";" + line.text; break;
        }
        text += "\r\n";
    }
    return text;
}

bool SCRIPT_Save(int32_t handle, const char* filename, std::string* error)
{
    std::string text = SCRIPT_Text(handle);
    std::string path = platResolveName(filename);
    // Both error messages read errno, so no other call that could change it may come between this
    // one and them.
    switch (atomicWriteFile(path.c_str(), text.data(), text.size(), nullptr)) {
    case AtomicWriteResult::Saved: return true;
    case AtomicWriteResult::WriteFailed:
        *error =
            format("File write failure %s writing %ld bytes to file %s", strerror(errno), long(text.size()), filename);
        return false;
    default: *error = format("Error opening %s: %s\n", filename, strerror(errno)); return false;
    }
}

void SCRIPT_GetNumber(int32_t handle, const char* section, const char* key, int32_t* number)
{
    const std::string* value = findValue(handle, section, key);
    // The caller's number stays as it was when the key is missing, or when the value is "~" or not
    // numeric.
    if (value)
        parseNumber(value->c_str(), number);
}

void SCRIPT_GetBoolean(int32_t handle, const char* section, const char* key, int32_t* boolean)
{
    const std::string* value = findValue(handle, section, key);
    // A missing key or "~" keeps the caller's setting. An empty value is fine to index, since a
    // string yields a NUL there.
    if (!value || (*value)[0] == '~')
        return;
    // Text that is not a number leaves this 0, so "yes" reads as false, whereas SCRIPT_GetNumber
    // would leave the setting alone.
    int32_t number = 0;
    parseNumber(value->c_str(), &number);
    *boolean = number != 0;
}

// The error paths below keep no objects with destructors alive: a fatal error
// handler may leave them without returning.
void SCRIPT_GetString(int32_t handle, const char* section, const char* key, char* dest, size_t destSize)
{
    const std::string* value = findValue(handle, section, key);
    if (!value)
        return;
    const char* p = value->c_str();
    // The value has to start with a quote; an unquoted one, even "~", is fatal. A missing key just
    // leaves dest unchanged.
    if (*p != kQuote)
        SCRIPT_Fatal("SCRIPT_GetString: no %c found\n", kQuote);
    char text[kScriptMaxString + 1];
    if (!takeQuoted(&p, text))
        SCRIPT_Fatal("SCRIPT_GetString: no %c found at end of string %s", kQuote, text);
    copyCut(dest, destSize, text);
}

void SCRIPT_GetDoubleString(int32_t handle, const char* section, const char* key, char* dest1, size_t size1,
                            char* dest2, size_t size2)
{
    const std::string* value = findValue(handle, section, key);
    if (!value)
        return;
    const char* p = value->c_str();
    if (*p != kQuote)
        SCRIPT_Fatal("SCRIPT_GetDoubleString: no %c found\n", kQuote);
    char first[kScriptMaxString + 1];
    if (!takeQuoted(&p, first))
        SCRIPT_Fatal("SCRIPT_GetDoubleString: no %c found at end of string %s", kQuote, first);
    size_t skipped = 0;
    // Whatever stands between the two strings is skipped, up to kScriptMaxString characters, so a
    // comma or blanks both work.
    while (*p && *p != kQuote && skipped < kScriptMaxString) {
        p++;
        skipped++;
    }
    if (*p != kQuote)
        SCRIPT_Fatal("SCRIPT_GetDoubleString: no %c found at start of string2 %s", kQuote, first);
    char second[kScriptMaxString + 1];
    if (!takeQuoted(&p, second))
        SCRIPT_Fatal("SCRIPT_GetDoubleString: no %c found at end of string2 %s", kQuote, second);
    // Copied only after both strings have been read, so a fatal error leaves both destinations
    // untouched.
    copyCut(dest1, size1, first);
    copyCut(dest2, size2, second);
}

int32_t SCRIPT_NumberEntries(int32_t handle, const char* section)
{
    ScriptSection* s = findSection(fileOf(handle), section);
    // Distinct keys are counted; a key repeated in the file counts once.
    return s ? int32_t(s->entries.size()) : 0;
}

const char* SCRIPT_Entry(int32_t handle, const char* section, int32_t n)
{
    ScriptSection* s = findSection(fileOf(handle), section);
    // The sign is checked before the cast, which would turn a negative n into a huge index.
    // Entries are numbered in the order their keys first appeared.
    if (!s || n < 0 || size_t(n) >= s->entries.size())
        return nullptr;
    return s->entries[size_t(n)].key.c_str();
}

namespace {

void putValue(int32_t handle, const char* section, const char* key, const std::string& value)
{
    ScriptFile& file = fileOf(handle);
    size_t s;
    if (ScriptSection* found = findSection(file, section)) {
        // Turns the pointer back into an index, the form setEntry and the lines use.
        s = size_t(found - file.sections.data());
    } else {
        s = addSection(file, section);
        // The new header goes at the end of the file, so the loop below finds it and the entry
        // follows it.
        file.lines.push_back(ScriptLine{LineKind::Section, s, 0, section});
    }
    size_t after = 0;
    // Finds the place after the section's last line, comments included. With the lines [A], x,
    // [B], y, a new key for A gets 2 and lands before [B]. For an existing key setEntry ignores
    // the place and changes the value where it stands.
    for (size_t i = 0; i < file.lines.size(); i++)
        if (file.lines[i].section == s)
            after = i + 1;
    setEntry(file, s, key, value, after);
}

}  // namespace

void SCRIPT_PutNumber(int32_t handle, const char* section, const char* key, int32_t number)
{
    // Written in decimal, so a value read as 0x10 and put back becomes 16.
    putValue(handle, section, key, std::to_string(number));
}

void SCRIPT_PutBoolean(int32_t handle, const char* section, const char* key, bool boolean)
{
    putValue(handle, section, key, boolean ? "1" : "0");
}
