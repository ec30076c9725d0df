#include "gui/file_box.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "gui/edit.h"
#include "gui/list_box.h"
#include "gui/modal.h"
#include "gui/panel.h"
#include "platform/platform.h"
#include "services/keycodes.h"

namespace {

// The name field where GetStringBox has it, the list to its right; the
// window stays within a 320-pixel screen.
constexpr int kFieldLeft = 4, kFieldTop = 4, kFieldWidth = 154, kFieldHeight = 16;
constexpr int kListLeft = kFieldLeft + kFieldWidth + 4, kListWidth = 140;
constexpr int kListRows = 8;
constexpr int kListHeight = kListRows * ListBox::kRowHeight + 4;
constexpr int kClientWidth = kListLeft + kListWidth + 4, kClientHeight = kListHeight + 8;
// A window's frame and title bar take 6 pixels across and 18 down.
constexpr int kBoxWidth = kClientWidth + 6, kBoxHeight = kClientHeight + 18;

std::string fileNameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    const int folded = strcasecmp(a.c_str(), b.c_str());
    return folded != 0 ? folded < 0 : a < b;
}

// The window of the box: the name field takes the keys it knows; Up and
// Down, which it leaves, and the wheel move the list's choice, and a new
// choice (by those or by the mouse) is put into the field.
class FileBox : public Window {
public:
    FileBox(const char* title, const char* text, const std::string& folder, std::vector<std::string> files,
            const char* current)
        : Window(0, 0, kBoxWidth, kBoxHeight, title),
          folder_(folder)
    {
        const std::string currentName = fileNameOf(current);
        int marked = -1;
        for (size_t i = 0; i < files.size(); ++i)
            if (strcasecmp(files[i].c_str(), currentName.c_str()) == 0)
                marked = static_cast<int>(i);
        field = new EditText(kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight, text);
        list = new ListBox(kListLeft, kFieldTop, kListWidth, kListHeight, std::move(files), marked, "No files");
        // The first widget inserted takes the focus: the field.
        client->Insert(field);
        client->Insert(list);
        // Arrows go on from the open file.
        if (marked >= 0)
            list->Choose(marked);
        shown_ = list->chosen();
    }

    void HandleEvent(GEVENT* event) override
    {
        if (event->type == evWheel) {
            // Away from the user goes up the list.
            list->Move(-event->dy);
            event->type = evNone;
        } else {
            const bool press = event->type == evMouseDown || event->type == evMouseDrag;
            Window::HandleEvent(event);
            if (event->type == evKey && !event->alt && !event->ctrl &&
                (event->keyCode == kKeyUp || event->keyCode == kKeyDown)) {
                list->Move(event->keyCode == kKeyUp ? -1 : 1);
                event->type = evNone;
            }
            // A press on the line already chosen puts it into the field again.
            if (press && client->mouseTarget == list)
                shown_ = -1;
        }
        if (list->chosen() >= 0 && list->chosen() != shown_) {
            shown_ = list->chosen();
            const std::string name = folder_ + list->lines()[shown_];
            field->length = field->cursor = CopyText(field->text, name.c_str());
        }
    }

    EditText* field;
    ListBox* list;

private:
    std::string folder_;
    int shown_ = -1;  // the line last put into the field
};

}  // namespace

std::vector<std::string> fileBoxList(const std::string& folder, const std::vector<std::string>& patterns,
                                     size_t maxLength)
{
    std::vector<std::string> files;
    for (const std::string& pattern : patterns)
        for (const PlatDirEntry& entry : platListDir(folder + pattern)) {
            std::string name = fileNameOf(entry.name);
            if (folder.size() + name.size() <= maxLength)
                files.push_back(std::move(name));
        }
    std::sort(files.begin(), files.end(), lessIgnoringCase);
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

int GetFileBox(const char* title, char* buffer, size_t size, const std::vector<std::string>& patterns,
               const char* current)
{
    const char* slash = std::strrchr(buffer, '/');
    const std::string folder = slash ? std::string(buffer, slash - buffer + 1) : std::string();
    const size_t maxLength = std::min<size_t>(size - 1, kTextSize - 1);
    FileBox box(title, buffer, folder, fileBoxList(folder, patterns, maxLength), current);
    if (ShowModal(&box) != mrOk)
        return 0;
    // A text typed longer than the buffer (the field holds 255) is cut.
    const size_t length = std::min<size_t>(box.field->length, size - 1);
    std::memcpy(buffer, box.field->text, length);
    buffer[length] = '\0';
    return 1;
}
