// The sound chooser: the list from the archive's dictionary and its loop.
#include "editor/sound_chooser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "config/config.h"
#include "editor/document.h"
#include "editor/editor_context.h"
#include "editor/properties.h"
#include "gfx/gfx.h"
#include "gui/draw.h"
#include "gui/key_help.h"
#include "gui/overlay.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/key.h"
#include "sound/sound.h"

namespace {

// The chooser's box on the 640 x 400 screen.
constexpr int kLeft = 150, kTop = 40, kRight = 490, kBottom = 360;
constexpr int kTitleHeight = 13;
constexpr int kHeaderRow = kTop + kTitleHeight + 10;
constexpr int kRowHeight = 11;
// The list spans kRows rows of kRowHeight from here: 77 + 22 * 11 = 319, which stays above the
// footer at kBottom - 16 = 344. Check that sum when changing the row count, the row height or the
// box.
constexpr int kFirstRow = kHeaderRow + kRowHeight + 3;
constexpr int kRows = 22;

// A name that fills its whole field has no terminating zero, so the length is bounded by the
// field's size.
std::string entryName(const DICTNODE& entry)
{
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

// The length of an effect's sample, read from its record: -1 when the
// record or its sample is missing or damaged.
double effectSeconds(Resource& archive, DICTNODE* effect)
{
    const auto* data = static_cast<const uint8_t*>(archive.Lock(effect));
    if (data == nullptr)
        return -1;
    SFXHEADER header;
    char sample[64];
    const EffectRecord record = sndReadEffect(data, effect->size, &header, sample, sizeof sample);
    // The header and the sample's name are local copies by now, so nothing below reads the record
    // after it is unlocked.
    archive.Unlock(effect);
    DICTNODE* raw = record == EffectRecord::Ok ? archive.Lookup(sample, "RAW") : nullptr;
    return raw ? soundSeconds(raw->size, header.format) : -1;
}

// The chooser's state between passes: key() runs a command that changes the selection or closes
// the list, paint() draws from that state, and the caller reads the outcome through tookId().
// Opening it is silent, since play() is reached only through move().
class SoundChooser final : public Overlay {
public:
    // Opened on the effect of the frame's sound id.
    SoundChooser(std::vector<SoundEffect> effects, int32_t soundId)
        : effects_(std::move(effects)),
          selected_(soundChooserStart(effects_, soundId))
    {
    }

    bool key(uint8_t code, uint8_t held) override;
    void paint(const ZFONT* font) override;

    // Moves the selection by rows, stopping at either end, and plays the effect it lands on. With
    // 30 effects and row 25 selected, a page down asks for row 47 and gets 29. A press that cannot
    // move any further stays silent, while rows == 0 is the request to hear the same effect again.
    void move(int rows)
    {
        if (effects_.empty())
            return;
        const int last = int(effects_.size()) - 1;
        const size_t next = size_t(std::clamp(int(selected_) + rows, 0, last));
        if (next != selected_ || rows == 0) {
            selected_ = next;
            play();
        }
    }
    // Needs a non-empty list, which move() has checked. The previous effect is stopped first, so
    // it also falls silent when the new row has nothing to play.
    void play() const
    {
        sndKillAllSounds();
        // An effect without a readable record or sample is listed, not played.
        if (effects_[selected_].seconds >= 0)
            sndStartSample(effects_[selected_].id, -1, -1, false);
    }
    // On an empty list taking equals leaving: taken_ keeps its -1.
    void finish(bool take)
    {
        if (take && !effects_.empty())
            taken_ = effects_[selected_].id;
        open_ = false;
    }
    // *id is written in both cases but is an effect's id only when this returns true.
    bool tookId(int32_t* id) const
    {
        *id = taken_;
        return taken_ >= 0;
    }

private:
    // Must stay declared before selected_: members are initialised in this order, and the starting
    // row is looked up in the list already moved in here.
    std::vector<SoundEffect> effects_;
    size_t selected_;
    size_t top_ = 0;
    bool open_ = true;
    int32_t taken_ = -1;
};

void moveBy(SoundChooser& chooser, int rows)
{
    chooser.move(rows);
}

void take(SoundChooser& chooser, int)
{
    chooser.finish(true);
}

void leave(SoundChooser& chooser, int)
{
    // Marks Esc as no longer down, so that code reading keystatus after the chooser closes does
    // not take the same press for its own.
    keystatus[kKeyEsc] = 0;
    chooser.finish(false);
}

// Declared ahead because the key table names it and its body reads the table.
void showKeys(SoundChooser&, int);

constexpr int kFar = 1 << 20;  // beyond any list: to its first or last row

// One table serves the dispatch in key(), the F1 help and soundChooserKeyTable(), so a key added
// here reaches all three. The last value is the argument handed to the command; take, leave and
// showKeys ignore it.
constexpr KeyCommandFor<SoundChooser> kChooserKeys[] = {
    {kKeyUp, {}, "The effect before, and hear it", moveBy, -1},
    {kKeyDown, {}, "The effect after, and hear it", moveBy, +1},
    {kKeyPgUp, {}, "A page of effects up", moveBy, -kRows},
    {kKeyPgDn, {}, "A page of effects down", moveBy, +kRows},
    {kKeyHome, {}, "The first effect", moveBy, -kFar},
    {kKeyEnd, {}, "The last effect", moveBy, +kFar},
    {kKeySpace, {}, "Hear the effect again", moveBy, 0},
    {kKeyEnter, {}, "Take the effect's id as the frame's sound", take},
    {kKeyEsc, {}, "Leave the frame's sound as it was", leave},
    {kKeyF1, {}, "Show these keys", showKeys},
};

void showKeys(SoundChooser&, int)
{
    keyHelpShow("Keys of the sound chooser", keyHelpLines(keyEntries(kChooserKeys)));
}

bool SoundChooser::key(uint8_t code, uint8_t held)
{
    keyRunCommand(kChooserKeys, *this, code, held);
    // Scrolls just far enough to keep the selection in view: from top row 0, selecting row 22
    // makes the top 1, showing rows 1 to 22.
    if (selected_ < top_)
        top_ = selected_;
    if (selected_ >= top_ + kRows)
        top_ = selected_ + 1 - kRows;
    return open_;
}

void SoundChooser::paint(const ZFONT* font)
{
    gColor = gStdColor[20];
    gfxFillBox(kLeft, kTop, kRight, kBottom);
    DrawBevel(kLeft, kTop, kRight, kBottom, gStdColor[16], gStdColor[24]);
    gColor = gStdColor[1];
    gfxFillBox(kLeft + 3, kTop + 3, kRight - 3, kTop + 3 + kTitleHeight);
    DrawBevel(kLeft + 3, kTop + 3, kRight - 3, kTop + 3 + kTitleHeight, gStdColor[9], gStdColor[30]);
    char title[160];
    std::snprintf(title, sizeof title, "Sound effects of %s", gSoundsRFF);
    gfxDrawText(kLeft + 8, kTop + 5, gStdColor[15], title, font);

    // The headings line up with soundChooserRow(): ID ends at column 6, NAME begins at column 9
    // and LENGTH ends at column 24, where the seconds end. Change both together.
    gfxDrawText(kLeft + 12, kHeaderRow, gStdColor[8], "    ID  NAME      LENGTH", nullptr);
    if (effects_.empty())
        gfxDrawText(kLeft + 12, kFirstRow, gStdColor[0], "The sounds archive holds no effects.", font);
    for (size_t i = top_; i < effects_.size() && i < top_ + kRows; i++) {
        const int y = kFirstRow + int(i - top_) * kRowHeight;
        const bool current = i == selected_;
        if (current) {
            gColor = gStdColor[1];
            gfxFillBox(kLeft + 6, y - 1, kRight - 6, y + kRowHeight - 1);
        }
        // The fixed-width character set keeps the columns straight.
        gfxDrawText(kLeft + 12, y + 1, current ? gStdColor[15] : gStdColor[0], soundChooserRow(effects_[i]).c_str(),
                    nullptr);
    }
    const char* footer = FXDevice < 0 ? "Sound is off (FXDevice < 0)     Enter: take     Esc: leave"
                                      : "Up, Down: choose and hear     Enter: take     Esc: leave";
    gfxDrawText(kLeft + 12, kBottom - 16, gStdColor[8], footer, font);
}

}  // namespace

std::vector<SoundEffect> soundEffects(Resource& archive)
{
    std::vector<SoundEffect> effects;
    for (int32_t i = 0; i < archive.Count(); i++) {
        DICTNODE* entry = archive.Entry(i);
        // Of two effects with one id, the one a lookup finds.
        if (!(entry->flags & kDictFlagId) || std::memcmp(entry->type, "SFX", 3) != 0 ||
            archive.Lookup(entry->id, "SFX") != entry)
            continue;
        // Lengths are read once, here, so painting the list never locks a record.
        effects.push_back({int32_t(entry->id), entryName(*entry), effectSeconds(archive, entry)});
    }
    // The lookup test above leaves one entry per id, so the order has no ties. soundChooserStart()
    // relies on it.
    std::sort(effects.begin(), effects.end(), [](const SoundEffect& a, const SoundEffect& b) { return a.id < b.id; });
    return effects;
}

// Counts one byte as one sample: 5512 bytes at a rate of 11025 give about 0.5. A negative size
// counts as empty.
double soundSeconds(int32_t bytes, int32_t rateCode)
{
    return double(std::max(bytes, 0)) / sndGetRate(rateCode);
}

// Expects effects sorted by id. With ids 3, 7 and 12, id 7 gives row 1, id 8 gives row 2 and id 20
// also gives row 2. An empty list gives 0, which is no valid row, so callers check for emptiness
// before indexing.
size_t soundChooserStart(const std::vector<SoundEffect>& effects, int32_t id)
{
    for (size_t i = 0; i < effects.size(); i++)
        if (effects[i].id >= id)
            return i;
    return effects.empty() ? 0 : effects.size() - 1;
}

std::string soundChooserRow(const SoundEffect& effect)
{
    char row[64];
    // A negative length is the mark effectSeconds() leaves for a missing or damaged sample; a
    // length of zero still prints as 0.00 s.
    if (effect.seconds < 0)
        std::snprintf(row, sizeof row, "%6d  %-8s   no sample", int(effect.id), effect.name.c_str());
    else
        std::snprintf(row, sizeof row, "%6d  %-8s %7.2f s", int(effect.id), effect.name.c_str(), effect.seconds);
    return row;
}

std::vector<KeyEntry> soundChooserKeyTable()
{
    return keyEntries(kChooserKeys);
}

void editChooseSound(Editor& ed, int)
{
    SoundChooser chooser(soundEffects(gSoundRes), ed.document.currentFrame().sound.id);
    runOverlay(chooser);
    // Stops the effect still playing, whichever way the chooser was closed.
    sndKillAllSounds();
    int32_t id;
    // The document is touched only when an effect was taken, so Esc makes no edit.
    if (chooser.tookId(&id))
        editSetSoundId(ed, id);
}
