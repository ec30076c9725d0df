#include "gui/dialog.h"

#include <cstring>

#include "gui/edit.h"
#include "gui/modal.h"
#include "gui/panel.h"

namespace {

// The window of both dialogs; ShowModal centres it.
constexpr int kBoxWidth = 168;
constexpr int kBoxHeight = 40;
// The edit field: 154 pixels leave room for 18 typed characters.
constexpr int kFieldLeft = 4, kFieldTop = 4, kFieldWidth = 154, kFieldHeight = 16;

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
    Window window(0, 0, kBoxWidth, kBoxHeight, title);
    EditNumber* field = new EditNumber(kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight, initial);
    window.client->Insert(field);
    if (ShowModal(&window) != mrOk)
        return cancelValue;
    return field->value;
}
