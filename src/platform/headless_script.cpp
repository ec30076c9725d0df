/*
 * Parses the input script into ScriptCommand records and keeps nothing between calls. scriptParse
 * cuts the text at newlines and passes the pieces in order to scriptParseLine, which splits a line
 * into words, picks a branch by the first word and fills one command. Key names, whether written
 * in a chord or derived from typed characters, become codes through the caller's lookup. Failures
 * travel up as a false return with a message, and scriptParse adds the line number and stops
 * there.
 */
#include "platform/headless_script.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The key a character is typed with on a US keyboard, by its keyName name.
struct TypedKey {
    // Exactly fits the longest name stored here, "SpaceBar": 8 characters and the terminating
    // zero. A longer name needs a larger array, because strcpy does not check.
    char name[9];
    bool shift;
};

// Fills key and returns true if c can be typed; otherwise returns false, with key->name not set.
bool typedKeyFor(char c, TypedKey* key)
{
    // The two strings run in parallel: the same index holds one key's plain and shifted character.
    // '{' is at index 12 of kShifted, and kUnshifted[12] is '[', so '{' becomes '[' with shift. An
    // insertion in one string needs its partner at the same place in the other.
    static const char kUnshifted[] = "1234567890-=[];'`\\,./";
    static const char kShifted[] = "!@#$%^&*()_+{}:\"~|<>?";
    key->shift = false;
    if (c == ' ') {
        std::strcpy(key->name, "SpaceBar");
        return true;
    }
    if (c >= 'a' && c <= 'z') {
        key->name[0] = static_cast<char>(c - 'a' + 'A');
        key->name[1] = 0;
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        key->name[0] = c;
        key->name[1] = 0;
        key->shift = true;
        return true;
    }
    // strchr also matches the terminating zero, so without this test a zero character would be
    // found at the end of kUnshifted and accepted with an empty name.
    if (c == 0)
        return false;
    if (const char* p = std::strchr(kUnshifted, c)) {
        key->name[0] = *p;
        key->name[1] = 0;
        return true;
    }
    if (const char* p = std::strchr(kShifted, c)) {
        key->name[0] = kUnshifted[p - kShifted];
        key->name[1] = 0;
        key->shift = true;
        return true;
    }
    return false;
}

// Splits the line into words; a word starting with '"' runs to the closing
// quote, with \" and \\ as escapes, and is returned without its quotes.
bool splitWords(const std::string& text, std::vector<std::string>* words, std::vector<bool>* quoted, std::string* error)
{
    // words and quoted grow together, so quoted[n] tells whether words[n] was written in quotes.
    size_t i = 0;
    while (i < text.size()) {
        // isspace is undefined for negative values, which a plain char can hold for bytes above
        // 127, hence the cast.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            i++;
            continue;
        }
        std::string word;
        if (c == '"') {
            i++;
            bool closed = false;
            while (i < text.size()) {
                char d = text[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character stays in the word: "a\b" keeps all three
                // characters.
                if (d == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\'))
                    d = text[i++];
                word += d;
            }
            if (!closed) {
                *error = "missing closing quote";
                return false;
            }
            // The closing quote must end the word, so "ab"cd is an error and not two words.
            if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
                *error = "text after closing quote";
                return false;
            }
            quoted->push_back(true);
        } else {
            // A quote inside an unquoted word is an ordinary character: ab"c" is one word, quotes
            // included.
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
                word += text[i++];
            quoted->push_back(false);
        }
        // The word may be empty when the script has "" in it, so commands that need a name test
        // for that themselves.
        words->push_back(word);
    }
    return true;
}

bool lookupKey(const std::string& name, ScriptKeyLookup lookup, uint8_t* code, std::string* error)
{
    // A null lookup gives the same -1 as an unknown name. Code 0 is refused too, which lets the
    // "type" command use 0 for "not looked up yet".
    int value = lookup ? lookup(name.c_str()) : -1;
    if (value < 1 || value > 255) {
        *error = "unknown key name \"" + name + "\"";
        return false;
    }
    *code = static_cast<uint8_t>(value);
    return true;
}

// Key names joined by '+'. A '+' that would leave an empty name belongs to
// the name before it, so "Pad+" and "LCtrl+Pad+" name the keypad plus key.
bool parseChord(const std::string& word, ScriptKeyLookup lookup, std::vector<uint8_t>* chord, std::string* error)
{
    std::vector<std::string> names;
    size_t start = 0;
    // "LCtrl+Pad+" first yields "LCtrl", then "Pad"; the last '+' ends the word, so it is appended
    // and the names are "LCtrl" and "Pad+". In "Pad++F2" the empty part between the two signs
    // turns "Pad" into "Pad+", and "F2" follows.
    while (true) {
        size_t plus = word.find('+', start);
        std::string part = word.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (part.empty()) {
            if (names.empty()) {
                *error = "empty key name in \"" + word + "\"";
                return false;
            }
            names.back() += '+';
        } else {
            names.push_back(part);
        }
        if (plus == std::string::npos)
            break;
        start = plus + 1;
        if (start == word.size()) {
            // A '+' at the very end: part of the last name ("Pad+").
            names.back() += '+';
            break;
        }
    }
    // Lookup waits until the whole word is split, since a later '+' can still lengthen the last
    // name.
    for (const std::string& name : names) {
        uint8_t code;
        if (!lookupKey(name, lookup, &code, error))
            return false;
        chord->push_back(code);
    }
    return true;
}

// Accepts a decimal number from low to high that fills the whole word; *value is left alone on
// failure.
bool parseInt(const std::string& word, long low, long high, int* value)
{
    // strtol would stop at once on an empty word with *end at zero, and it would pass as the
    // number 0.
    if (word.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would be
    // taken for a new one. The test of *end refuses trailing text such as "12px".
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || v < low || v > high)
        return false;
    *value = static_cast<int>(v);
    return true;
}

}  // namespace

bool scriptParseLine(const std::string& text, int line, ScriptKeyLookup lookup, ScriptCommand* command, bool* isCommand,
                     std::string* error)
{
    *isCommand = false;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    size_t first = text.find_first_not_of(" \t\r\n");
    // Tested before splitting, so an unclosed quote in a comment is no error. A '#' further along
    // a line is part of an ordinary word.
    if (first == std::string::npos || text[first] == '#')
        return true;
    if (!splitWords(text, &words, &quoted, error))
        return false;
    // Other white space (a form feed, a vertical tab) may leave no word at all.
    if (words.empty())
        return true;

    // Filled locally and copied out at the end, so a line that fails halfway leaves the caller's
    // *command unchanged.
    ScriptCommand cmd;
    cmd.line = line;
    const std::string& verb = words[0];
    size_t args = words.size() - 1;
    auto wrongArgs = [&](const char* usage) {
        *error = std::string("usage: ") + usage;
        return false;
    };

    if (verb == "key") {
        if (args == 0)
            return wrongArgs("key CHORD [CHORD ...]");
        cmd.op = ScriptOp::Keys;
        for (size_t i = 1; i < words.size(); i++) {
            std::vector<uint8_t> chord;
            if (!parseChord(words[i], lookup, &chord, error))
                return false;
            cmd.chords.push_back(chord);
        }
    } else if (verb == "type") {
        // quoted[1] is read only once args is known to be 1, so the index exists.
        if (args != 1 || !quoted[1])
            return wrongArgs("type \"TEXT\"");
        cmd.op = ScriptOp::Keys;
        uint8_t shift = 0;
        for (char c : words[1]) {
            TypedKey typed;
            if (!typedKeyFor(c, &typed)) {
                *error = "cannot type character code " + std::to_string(static_cast<unsigned char>(c));
                return false;
            }
            std::vector<uint8_t> chord;
            if (typed.shift) {
                if (!shift && !lookupKey("LShift", lookup, &shift, error))
                    return false;
                chord.push_back(shift);
            }
            uint8_t code;
            if (!lookupKey(typed.name, lookup, &code, error))
                return false;
            chord.push_back(code);
            cmd.chords.push_back(chord);
        }
    } else if (verb == "hold" || verb == "release") {
        if (args != 1)
            return wrongArgs(verb == "hold" ? "hold NAME" : "release NAME");
        cmd.op = verb == "hold" ? ScriptOp::Hold : ScriptOp::Release;
        if (!lookupKey(words[1], lookup, &cmd.code, error))
            return false;
    } else if (verb == "mouse") {
        if (args != 2 || !parseInt(words[1], -32768, 32767, &cmd.dx) || !parseInt(words[2], -32768, 32767, &cmd.dy))
            return wrongArgs("mouse DX DY (whole numbers from -32768 to 32767)");
        cmd.op = ScriptOp::Mouse;
    } else if (verb == "button") {
        if (args != 2)
            return wrongArgs("button left|right|middle down|up");
        cmd.op = ScriptOp::Button;
        if (words[1] == "left")
            cmd.button = 1;
        else if (words[1] == "right")
            cmd.button = 2;
        else if (words[1] == "middle")
            cmd.button = 4;
        else
            return wrongArgs("button left|right|middle down|up");
        if (words[2] == "down")
            cmd.down = true;
        else if (words[2] == "up")
            cmd.down = false;
        else
            return wrongArgs("button left|right|middle down|up");
    } else if (verb == "wheel") {
        if (args != 1 || !parseInt(words[1], -32768, 32767, &cmd.count))
            return wrongArgs("wheel N (a whole number of steps from -32768 to 32767)");
        cmd.op = ScriptOp::Wheel;
    } else if (verb == "pointer") {
        if (args != 2 || !parseInt(words[1], -32768, 32767, &cmd.dx) || !parseInt(words[2], -32768, 32767, &cmd.dy))
            return wrongArgs("pointer X Y (screen pixels, whole numbers from -32768 to 32767)");
        cmd.op = ScriptOp::Pointer;
    } else if (verb == "window") {
        if (args != 2 || !parseInt(words[1], 1, 16384, &cmd.dx) || !parseInt(words[2], 1, 16384, &cmd.dy))
            return wrongArgs("window W H (window pixels from 1 to 16384)");
        cmd.op = ScriptOp::Window;
    } else if (verb == "wait") {
        if (args != 1 || !parseInt(words[1], 0, INT_MAX, &cmd.count))
            return wrongArgs("wait N (a whole number of flips, 0 or more)");
        cmd.op = ScriptOp::Wait;
    } else if (verb == "snap") {
        if (args != 1 || words[1].empty())
            return wrongArgs("snap FILE.png");
        cmd.op = ScriptOp::Snap;
        cmd.file = words[1];
    } else if (verb == "await") {
        // The default goes in first; parseInt replaces it if a second argument is given.
        cmd.count = 10;
        if (args < 1 || args > 2 || words[1].empty() || (args == 2 && !parseInt(words[2], 1, 600, &cmd.count)))
            return wrongArgs("await FILE [SECONDS] (1 to 600 seconds, default 10)");
        cmd.op = ScriptOp::Await;
        cmd.file = words[1];
    } else {
        *error = "unknown command \"" + verb + "\"";
        return false;
    }
    *command = cmd;
    *isCommand = true;
    return true;
}

ScriptParseResult scriptParse(const std::string& text, ScriptKeyLookup lookup)
{
    ScriptParseResult result;
    size_t start = 0;
    int line = 0;
    // With <=, text ending in a newline gets one last, empty line, which parses as blank. A '\r'
    // before the newline counts as white space.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        line++;
        ScriptCommand command;
        bool isCommand;
        std::string error;
        if (!scriptParseLine(text.substr(start, end - start), line, lookup, &command, &isCommand, &error)) {
            // The commands parsed before the bad line stay in the result, so a caller has to look
            // at errorLine before using them.
            result.errorLine = line;
            result.error = error;
            return result;
        }
        if (isCommand)
            result.commands.push_back(command);
        if (end == text.size())
            break;
        start = end + 1;
    }
    return result;
}
