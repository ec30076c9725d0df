// The edit loop's key table against its dispatch: the table is well formed,
// a key with modifiers that no entry names changes nothing, and every entry
// that needs no dialog changes the record only through the document, with
// and without a range of frames marked.
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/external_edit.h"
#include "editor/picture_import.h"
#include "editor/preview.h"
#include "editor/properties.h"
#include "editor/sound_chooser.h"
#include "editor/tween_commands.h"
#include "editor/undo.h"
#include "editor/view_settings.h"
#include "editor_fixture.h"
#include "key_table_checks.h"

namespace edtest {
namespace {

using Keymap = RecordTest;

TEST(KeyTables, TheEditLoopsAndThePreviewsAreWellFormed)
{
    keytabletest::ExpectWellFormed(editKeyTable());
    keytabletest::ExpectWellFormed(previewKeyTable());
}

// Three frames with layers 0 and 1 in use, at frame 1.
void Scene(Editor& editor, KAF& k)
{
    k.nFrames = 3;
    for (int f = 0; f < 3; f++) {
        k.frames[f].layers[0] = Layer(1, f, 2 * f);
        k.frames[f].layers[1] = Layer(2, -f, 5);
        k.frames[f].triggerId = f;
    }
    editor.document.setPosition({1, 0});
}

TEST_F(Keymap, KeysWithoutAnEntryDoNothing)
{
    Scene(editor, k);
    std::vector<uint8_t> before(sizeof(KAF));
    std::memcpy(before.data(), &k, sizeof(KAF));
    int unlisted = 0;
    for (int key = 0; key < 256; key++) {
        for (uint8_t held = 0; held <= kModAll; held++) {
            if (keyFindCommand(editKeyTable(), uint8_t(key), held) != nullptr)
                continue;
            for (bool o : {false, true}) {
                SCOPED_TRACE(testing::Message() << keyName(uint8_t(key)) << " with modifiers " << int(held));
                unlisted++;
                scrSetMessage("before");
                EditKeys keys = Keys(held & kModShift, held & kModCtrl, held & kModAlt, o);
                ASSERT_TRUE(editCommand(editor, uint8_t(key), keys));
                ASSERT_EQ(std::memcmp(before.data(), &k, sizeof(KAF)), 0);
                ASSERT_EQ(Position().frame, 1);
                ASSERT_EQ(Position().layer, 0);
                ASSERT_FALSE(Modified());
                ASSERT_STREQ(scrMessageText(), "before");
            }
        }
    }
    EXPECT_GT(unlisted, 256);
}

// Commands that open a dialog, the picker, a file, the preview or the key
// help, change the window or save the setup file: their own tests run them.
bool NeedsTheMachine(void (*run)(Editor&, int))
{
    static const std::set<void (*)(Editor&, int)> kModal = {
        editChooseTile,
        editImportPicture,
        editExternalEdit,
        editAskLayerY,
        editAskLayerX,
        editSaveAs,
        editSave,
        editLoad,
        editPlay,
        editEscape,
        editAskLayerShade,
        editAskPalookup,
        editAskTweenOptions,
        editAskTrigger,
        editAskSound,
        editAskSoundRange,
        editAskPriority,
        editPlayFrameSound,
        backgroundAskScreenPalette,
        backgroundAskLookup,
        backgroundAskIndex,
        backgroundStep,
        backgroundSwitch,
        editGlobalShadeStep,
        editGlobalShadeLimit,
        editGlobalShadeReset,
        viewNextOnionSkin,
        viewSwitchTimeline,
        viewSwitchStatusBand,
        viewSwitchFullscreen,
        viewSwitchAspect,
        viewSwitchScaling,
        editChooseSound,
    };
    // The key help, found by its key.
    if (const EditorCommand* help = keyFindCommand(editKeyTable(), kKeyF1, 0); help && help->run == run)
        return true;
    return kModal.count(run) != 0;
}

// Runs body for every entry of the edit loop's table that runs without the
// machine, at several places of a fresh scene, with and without O held and a
// range marked from frame 0: with the keys the entry needs.
void ForEachEntryInEveryPlace(Editor& editor, KAF& k, const std::function<void(const EditorCommand&, EditKeys)>& body)
{
    const EditPosition places[] = {{1, 0}, {1, 5}, {3, 0}, {0, 7}};
    for (const EditorCommand& command : editKeyTable()) {
        if (command.run == nullptr || NeedsTheMachine(command.run))
            continue;
        for (const EditPosition& at : places) {
            for (int o = 0; o < 4; o++) {
                // o & 1: O held; o & 2: a range from frame 0 to the position.
                SCOPED_TRACE(testing::Message()
                             << command.text << " at " << at.frame << "/" << at.layer << " case " << o);
                std::memset(static_cast<void*>(&k), 0, sizeof(KAF));
                k.ResetHeader(160, 100);
                Scene(editor, k);
                editor.range.anchor = o & 2 ? 0 : -1;
                editor.document.clearModified();
                editor.document.setPosition(at);
                const uint8_t held = command.mods.need;
                body(command, Keys(held & kModShift, held & kModCtrl, held & kModAlt, o & 1));
            }
        }
    }
}

TEST_F(Keymap, EveryCommandChangesTheRecordThroughTheDocument)
{
    int ran = 0;
    ForEachEntryInEveryPlace(editor, k, [&](const EditorCommand& command, EditKeys keys) {
        HonestParts watcher(k);
        editor.document.setWatcher(&watcher);
        ASSERT_TRUE(editCommand(editor, command.key, keys));
        editor.document.setWatcher(nullptr);
        watcher.ExpectUnchangedSince(k);
        ran++;
    });
    EXPECT_GT(ran, 100);
}

// Every entry whose command changes the animation names its change, so that
// it runs inside an undo step: run as the pass runs it (the step opened from
// the entry, then closed), no command marks the animation modified outside a
// step, and one that changes the record has a name for it.
TEST_F(Keymap, EveryCommandThatChangesTheAnimationIsAnUndoStep)
{
    undoStart(editor);
    // A change outside a step is seen.
    const uint64_t outside = editor.history.changesOutsideSteps();
    editor.document.setLayer(0, 0, Layer(1));
    editor.document.markModified();
    ASSERT_EQ(editor.history.changesOutsideSteps(), outside + 1);

    int changed = 0;
    ForEachEntryInEveryPlace(editor, k, [&](const EditorCommand& command, EditKeys keys) {
        undoForget(editor);
        const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(&k),
                                          reinterpret_cast<const uint8_t*>(&k) + sizeof(KAF));
        const uint64_t outsideBefore = editor.history.changesOutsideSteps();
        undoBeginKey(editor, editKeyTable(), command.key, command.mods.need);
        ASSERT_TRUE(editCommand(editor, command.key, keys));
        undoEndPass(editor, false);
        EXPECT_EQ(editor.history.changesOutsideSteps(), outsideBefore) << "a change outside an undo step";
        if (std::memcmp(before.data(), &k, sizeof(KAF)) != 0) {
            EXPECT_NE(command.change, nullptr) << "changes the record without naming its change";
            changed++;
        }
    });
    EXPECT_GT(changed, 100);
    editor.document.setWatcher(nullptr);
}

}  // namespace
}  // namespace edtest
