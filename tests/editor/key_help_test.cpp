// The key help against the dispatch of every loop: each key a loop acts on
// (with any modifiers) is on a line of its help, saying what that key does,
// and each key a line names does what the line says; keys that no line names
// change nothing at all in the edit loop.
#include <set>

#include "config/config.h"
#include "editor/clipboard.h"
#include "editor/editor_context.h"
#include "editor/preview.h"
#include "editor/sound_chooser.h"
#include "editor/view_settings.h"
#include "editor_fixture.h"
#include "gui/key_help.h"
#include "key_table_checks.h"
#include "tile/picker.h"

namespace edtest {
namespace {

struct Loop {
    const char* name;
    std::vector<KeyEntry> table;
};

std::vector<Loop> Loops()
{
    return {{"edit loop", keyEntries(editKeyTable())},
            {"picker", pickKeyTable()},
            {"preview", keyEntries(previewKeyTable())},
            {"key help", keyHelpKeyTable()},
            {"sound chooser", soundChooserKeyTable()}};
}

TEST(KeyHelp, EveryKeyTheDispatchActsOnIsInTheHelpAndTheOtherWayRound)
{
    for (const Loop& loop : Loops()) {
        SCOPED_TRACE(loop.name);
        keytabletest::ExpectWellFormed(loop.table);
        const std::vector<KeyHelpEntry> entries = keyHelpEntries(loop.table);

        // The dispatch's way: every key and modifier state it acts on.
        int acted = 0;
        for (int key = 1; key < 256; key++) {
            for (uint8_t held = 0; held <= kModAll; held++) {
                const KeyEntry* command = keyFindCommand(loop.table, uint8_t(key), held);
                if (command == nullptr)
                    continue;
                acted++;
                bool listed = false;
                for (const KeyHelpEntry& entry : entries)
                    for (const KeyHelpChord& chord : entry.chords)
                        listed |= std::string(entry.text) == command->text && chord.key == key &&
                                  chord.mods == command->mods.need;
                EXPECT_TRUE(listed) << keyName(uint8_t(key)) << " with modifiers " << int(held);
            }
        }
        EXPECT_GT(acted, 0);

        // The help's way: every chord of every line does what the line says.
        for (const KeyHelpEntry& entry : entries) {
            for (const KeyHelpChord& chord : entry.chords) {
                SCOPED_TRACE(keyChordName(chord));
                const KeyEntry* command = keyFindCommand(loop.table, chord.key, chord.mods);
                if (command != nullptr) {
                    EXPECT_STREQ(command->text, entry.text);
                    continue;
                }
                // A key that acts while it is held.
                bool held = false;
                for (const KeyEntry& c : loop.table)
                    held |=
                        !c.run && c.key == chord.key && c.mods.need == chord.mods && std::string(c.text) == entry.text;
                EXPECT_TRUE(held);
            }
        }
    }
}

TEST(KeyHelp, LinesNameTheKeysAsTheKeyboardShowsThem)
{
    EXPECT_EQ(keyChordName({kKeyPgUp, kModShift | kModCtrl}), "Shift+Ctrl+PgUp");
    EXPECT_EQ(keyChordName({kKeyQ, kModCtrl | kModAlt}), "Ctrl+Alt+Q");
    EXPECT_EQ(keyChordName({0, kModShift}), "Shift");
    EXPECT_EQ(keyChordName({kKeyRightBracket, 0}), "]");

    const std::vector<KeyHelpLine> lines = keyHelpLines(keyEntries(editKeyTable()));
    auto line = [&](const std::string& text) {
        for (const KeyHelpLine& l : lines)
            if (l.text == text)
                return l.keys;
        return std::string("(none)");
    };
    // A pad key brings its second key; one command on two keys is one line.
    EXPECT_EQ(line("Zoom the layer in by 4096"), "Pad/ or ]");
    EXPECT_EQ(line("Layer shade 0"), "Pad0 or \\");
    EXPECT_EQ(line("Enter the layer's x position, also of an empty layer"), "Alt+Left or Alt+Right");
    EXPECT_EQ(line("Copy the frame (with a range: the range's frames)"), "Ctrl+C");
    EXPECT_EQ(line("Show these keys"), "F1");

    EXPECT_EQ(keyHelpPageCount(0), 1);
    EXPECT_EQ(keyHelpPageCount(kKeyHelpLinesPerPage), 1);
    EXPECT_EQ(keyHelpPageCount(kKeyHelpLinesPerPage + 1), 2);
}

using KeyHelpDispatch = RecordTest;

// Everything a key of the edit loop may change: the record, the position,
// the unsaved state, the message, the view and its settings, the clipboard.
struct EditorState {
    std::vector<uint8_t> record;
    EditPosition at;
    bool modified;
    std::string message;
    ViewState view;
    std::vector<int> settings;

    EditorState(const Editor& editor, const KAF& k)
        : record(reinterpret_cast<const uint8_t*>(&k), reinterpret_cast<const uint8_t*>(&k) + sizeof(KAF)),
          at(editor.document.position()),
          modified(editor.document.isModified()),
          message(scrMessageText()),
          view(editor.view),
          settings({gOnionSkin, gShowTimeline, gWholeScaling, gFullscreen, gTrueAspect, gStatusBand, gShade})
    {
    }

    bool operator==(const EditorState& o) const
    {
        return record == o.record && at.frame == o.at.frame && at.layer == o.at.layer && modified == o.modified &&
               message == o.message && view.layerPanel == o.view.layerPanel &&
               view.layers.hidden == o.view.layers.hidden && view.layers.solo == o.view.layers.solo &&
               settings == o.settings;
    }
};

TEST_F(KeyHelpDispatch, KeysTheHelpDoesNotNameChangeNothing)
{
    Frames(3);
    k.frames[1].layers[1] = Layer(2, 4, 5);
    At(1, 1);
    Do(kKeyC, kCtrl);  // a frame on the clipboard, so that a paste would show
    scrSetMessage("before");
    const std::vector<KeyHelpEntry> entries = keyHelpEntries(keyEntries(editKeyTable()));
    int walked = 0;
    for (int key = 0; key < 256; key++) {
        for (uint8_t held = 0; held <= kModAll; held++) {
            // Named when a line's chord is this key with modifiers the
            // command takes.
            const EditorCommand* command = keyFindCommand(editKeyTable(), uint8_t(key), held);
            bool named = false;
            for (const KeyHelpEntry& entry : entries)
                for (const KeyHelpChord& chord : entry.chords)
                    named |= command != nullptr && chord.key == key && entry.text == std::string(command->text);
            if (named)
                continue;
            for (bool o : {false, true}) {
                SCOPED_TRACE(testing::Message() << keyName(uint8_t(key)) << " with modifiers " << int(held));
                const EditorState before(editor, k);
                ASSERT_TRUE(
                    editCommand(editor, uint8_t(key), Keys(held & kModShift, held & kModCtrl, held & kModAlt, o)));
                ASSERT_TRUE(EditorState(editor, k) == before);
                walked++;
            }
        }
    }
    EXPECT_GT(walked, 1000);
}

}  // namespace
}  // namespace edtest
