// The key help: its lines from a command table, its pages and its loop.
#include "gui/key_help.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "gfx/gfx.h"
#include "gui/draw.h"
#include "gui/overlay.h"
#include "screen/screen.h"
#include "services/key.h"

namespace {

// The help's box on the 640 x 400 screen, and its lines.
constexpr int kLeft = 12, kTop = 10, kRight = 628, kBottom = 390;
constexpr int kTitleHeight = 13;
constexpr int kLineHeight = 11;
// Works out at 10 + 13 + 10 = 33. A full page of 29 lines at 11 pixels then ends at 33 + 319 =
// 352, clear of the footer at 374; raising the line height or the page's line count has to keep
// that gap.
constexpr int kFirstLine = kTop + kTitleHeight + 10;
constexpr int kKeyColumn = kLeft + 10;
constexpr int kMaxKeyWidth = 190;

bool sameCommand(const KeyEntry& a, const KeyEntry& b)
{
    // The texts are compared by their characters, since equal strings from two table rows may have
    // different addresses.
    return a.command == b.command && a.arg == b.arg && std::string(a.text) == b.text;
}

std::string chordsName(const std::vector<KeyHelpChord>& chords)
{
    std::string name;
    for (const KeyHelpChord& chord : chords) {
        if (!name.empty())
            name += " or ";
        name += keyChordName(chord);
    }
    return name;
}

// One loop of the help: which page it shows.
class KeyHelp final : public Overlay {
public:
    // Title and lines are kept by pointer and reference, not copied, so the caller's objects must
    // outlive the help.
    KeyHelp(const char* title, const std::vector<KeyHelpLine>& lines)
        : title_(title),
          lines_(lines),
          pages_(keyHelpPageCount(lines.size()))
    {
    }

    bool key(uint8_t code, uint8_t held) override;
    void paint(const ZFONT* font) override;

    // Clamping stops at the first and last page instead of wrapping round. It needs pages_ to be
    // at least 1, which keyHelpPageCount ensures even for no lines.
    void turn(int pages) { page_ = std::clamp(page_ + pages, 0, pages_ - 1); }
    void close() { open_ = false; }

private:
    const char* title_;
    const std::vector<KeyHelpLine>& lines_;
    const int pages_;
    int page_ = 0;
    bool open_ = true;
};

void turnPage(KeyHelp& help, int pages)
{
    help.turn(pages);
}

void closeHelp(KeyHelp& help, int)
{
    // Cleared whether Esc or F1 closed the help, so that code polling keystatus afterwards does
    // not find this Esc still down.
    keystatus[kKeyEsc] = 0;
    help.close();
}

constexpr KeyCommandFor<KeyHelp> kHelpKeys[] = {
    {kKeyPgDn, {}, "The next page", turnPage, +1},  {kKeyDown, {}, "The next page", turnPage, +1},
    {kKeyRight, {}, "The next page", turnPage, +1}, {kKeyPgUp, {}, "The page before", turnPage, -1},
    {kKeyUp, {}, "The page before", turnPage, -1},  {kKeyLeft, {}, "The page before", turnPage, -1},
    {kKeyEsc, {}, "Close the key help", closeHelp}, {kKeyF1, {}, "Close the key help", closeHelp},
};

bool KeyHelp::key(uint8_t code, uint8_t held)
{
    // The command may call close() on this object, so open_ is read only afterwards; a closing key
    // thus ends the loop in the same pass, before another paint.
    keyRunCommand(kHelpKeys, *this, code, held);
    return open_;
}

void KeyHelp::paint(const ZFONT* font)
{
    // The panel with a title bar, as the dialogs look.
    gColor = gStdColor[20];
    gfxFillBox(kLeft, kTop, kRight, kBottom);
    DrawBevel(kLeft, kTop, kRight, kBottom, gStdColor[16], gStdColor[24]);
    DrawBevel(kLeft + 2, kTop + 2, kRight - 2, kBottom - 2, gStdColor[24], gStdColor[16]);
    gColor = gStdColor[1];
    gfxFillBox(kLeft + 3, kTop + 3, kRight - 3, kTop + 3 + kTitleHeight);
    DrawBevel(kLeft + 3, kTop + 3, kRight - 3, kTop + 3 + kTitleHeight, gStdColor[9], gStdColor[30]);
    char heading[160];
    std::snprintf(heading, sizeof heading, "%s  (page %d of %d)", title_, page_ + 1, pages_);
    gfxDrawText(kLeft + 8, kTop + 5, gStdColor[15], heading, font);

    // Kept because the lines are drawn under a narrower clip; the footer is drawn after it is put
    // back.
    const Rect clip = clipRect;
    gfxSetClip(kLeft + 4, kTop + kTitleHeight + 4, kRight - 4, kBottom - 4);
    const size_t first = size_t(page_) * kKeyHelpLinesPerPage;
    // With 40 lines, page_ 1 shows indexes 29 to 39: the end is the smaller of 40 and 58.
    const size_t end = std::min(lines_.size(), first + kKeyHelpLinesPerPage);
    // The key column is measured for the current page alone, so the texts may start further left
    // or right from page to page. At the 190 limit they start at 22 + 190 + 14 = 226.
    int keyWidth = 0;
    for (size_t i = first; i < end; i++)
        keyWidth = std::max(keyWidth, int(gfxGetTextLen(lines_[i].keys.c_str(), font)));
    const int textColumn = kKeyColumn + std::min(keyWidth, kMaxKeyWidth) + 14;
    int y = kFirstLine;
    for (size_t i = first; i < end; i++, y += kLineHeight) {
        const KeyHelpLine& line = lines_[i];
        if (line.keys.empty()) {
            gfxDrawText(kKeyColumn, y, gStdColor[4], line.text.c_str(), font);
            continue;
        }
        gfxDrawText(kKeyColumn, y, gStdColor[1], line.keys.c_str(), font);
        gfxDrawText(textColumn, y, gStdColor[0], line.text.c_str(), font);
    }
    gfxSetClip(clip.left, clip.top, clip.right, clip.bottom);

    const char* footer = "PgUp, PgDn or the arrows: the other pages     Esc or F1: close";
    gfxDrawText(kKeyColumn, kBottom - 16, gStdColor[8], footer, font);
}

}  // namespace

std::vector<KeyHelpEntry> keyHelpEntries(std::span<const KeyEntry> table)
{
    std::vector<KeyHelpEntry> entries;
    // Runs parallel to entries: both grow together, so index i means the same line in each.
    std::vector<const KeyEntry*> commands;  // the first command of each entry
    for (const KeyEntry& command : table) {
        std::vector<KeyHelpChord> chords = {{command.key, command.mods.need}};
        if (const uint8_t second = keySecondKeyOf(command.key))
            chords.push_back({second, command.mods.need});
        size_t i = 0;
        // An entry whose first command has no run function never takes in a later one, so such
        // rows keep lines of their own even with equal texts. The search leaves i at
        // entries.size() when nothing matches.
        while (i < entries.size() && !(commands[i]->run && sameCommand(*commands[i], command)))
            i++;
        if (i == entries.size()) {
            entries.push_back({{}, command.text});
            commands.push_back(&command);
        }
        // Reached for new and found entries alike. The help's own three turnPage rows with +1
        // become one entry with three chords.
        entries[i].chords.insert(entries[i].chords.end(), chords.begin(), chords.end());
    }
    return entries;
}

std::string keyChordName(const KeyHelpChord& chord)
{
    std::string name;
    // Puts a '+' only between parts, so a chord of modifiers alone has none left over at its end.
    auto add = [&](const char* part) {
        if (!name.empty())
            name += '+';
        name += part;
    };
    if (chord.mods & kModShift)
        add("Shift");
    if (chord.mods & kModCtrl)
        add("Ctrl");
    if (chord.mods & kModAlt)
        add("Alt");
    if (chord.key != 0)
        add(keyName(chord.key));
    return name;
}

std::vector<KeyHelpLine> keyHelpLines(std::span<const KeyEntry> table)
{
    std::vector<KeyHelpLine> lines;
    for (const KeyHelpEntry& entry : keyHelpEntries(table))
        lines.push_back({chordsName(entry.chords), entry.text});
    return lines;
}

int keyHelpPageCount(size_t lines)
{
    // Rounds up: 29 lines give 57 / 29 = 1 page and 30 give 58 / 29 = 2. No lines give 0, raised
    // to 1.
    return std::max(1, int((lines + kKeyHelpLinesPerPage - 1) / kKeyHelpLinesPerPage));
}

std::vector<KeyEntry> keyHelpKeyTable()
{
    return keyEntries(kHelpKeys);
}

void keyHelpShow(const char* title, const std::vector<KeyHelpLine>& lines)
{
    KeyHelp help(title, lines);
    runOverlay(help);
}
