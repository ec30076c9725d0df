#include "gui/dialog.h"

#include <algorithm>
#include <cstring>

#include "gfx/gfx.h"
#include "gui/button.h"
#include "gui/edit.h"
#include "gui/modal.h"
#include "gui/panel.h"
#include "resource/resource.h"

namespace {

// The window of both dialogs; ShowModal centres it.
constexpr int kBoxWidth = 168;
constexpr int kBoxHeight = 40;
// The edit field: 154 pixels leave room for 18 typed characters.
constexpr int kFieldLeft = 4, kFieldTop = 4, kFieldWidth = 154, kFieldHeight = 16;

// The question: two buttons under the title, the window at least as wide as
// they are and at most the screen less a margin.
constexpr int kButtonWidth = 60, kButtonHeight = 20, kButtonGap = 4;
constexpr int kQuestionHeight = 46;
constexpr int kQuestionMinWidth = 138, kQuestionMaxWidth = 632;

}  // namespace

int GetStringBox(const char* title, char* buffer)
{
    Window window(0, 0, kBoxWidth, kBoxHeight, title);
    EditText* field = new EditText(kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight, buffer);
    window.client->Insert(field);
    if (ShowModal(&window) != mrOk)
        return 0;
    std::memcpy(buffer, field->text, field->length + 1);
    return 1;
}

int GetNumberBox(const char* title, int initial, int cancelValue)
{
    int value = initial;
    return AskNumberBox(title, initial, &value) ? value : cancelValue;
}

bool AskNumberBox(const char* title, int initial, int* value)
{
    Window window(0, 0, kBoxWidth, kBoxHeight, title);
    EditNumber* field = new EditNumber(kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight, initial);
    window.client->Insert(field);
    if (ShowModal(&window) != mrOk)
        return false;
    *value = field->value;
    return true;
}

namespace {

// The width of a title as the title bar sets it: in the GUI's font, or the
// 8 x 8 character set when that is missing or damaged.
int titleWidth(const char* title)
{
    DICTNODE* node = gGuiRes.Lookup("FONT1", "ZFN");
    if (node == nullptr)
        return gfxGetLabelLen(title, nullptr);
    const auto* font = static_cast<const ZFONT*>(gGuiRes.Lock(node));
    const int width = gfxGetLabelLen(title, gfxFontValid(font, node->size) ? font : nullptr);
    gGuiRes.Unlock(node);
    return width;
}

}  // namespace

MODAL_RESULT GetYesNoBox(const char* title, bool yesFocused)
{
    const int width = std::clamp(titleWidth(title) + 16, kQuestionMinWidth, kQuestionMaxWidth);
    const int left = (width - 6 - 2 * kButtonWidth - kButtonGap) / 2;
    Window window(0, 0, width, kQuestionHeight, title);
    // The first button inserted takes the focus.
    TextButton* yes = new TextButton(left, 4, kButtonWidth, kButtonHeight, "&Yes", mrYes);
    TextButton* no = new TextButton(left + kButtonWidth + kButtonGap, 4, kButtonWidth, kButtonHeight, "&No", mrNo);
    window.client->Insert(yesFocused ? yes : no);
    window.client->Insert(yesFocused ? no : yes);
    return ShowModal(&window);
}
