#include "editor/picture_import.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "engine/engine.h"
#include "gui/dialog.h"
#include "gui/edit.h"
#include "gui/modal.h"
#include "gui/panel.h"
#include "gui/text.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tile/tile.h"
#include "tile/tile_art.h"

namespace {

namespace fs = std::filesystem;

void showMessage(const std::string& text)
{
    scrSetMessage(text.substr(0, kMessageBufferSize - 1).c_str());
}

bool isPictureName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return ext == "png" || ext == "gif";
}

bool hasPixels(int32_t tile)
{
    return tilesizx[tile] > 0 && tilesizy[tile] > 0;
}

// The box's size: a line of the list is 10 pixels; 12 names are shown, the
// rest counted.
constexpr int kBoxWidth = 320, kFieldWidth = 306, kLineHeight = 10, kShownNames = 12;

}  // namespace

std::vector<std::string> folderPictureNames()
{
    // The folder's own pictures, then those of its sub-folders (as
    // "art/flash.png"), one level down.
    std::vector<std::string> names, nested;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(".", ec)) {
        const std::string name = entry.path().filename().string();
        if (isPictureName(name) && entry.is_regular_file(ec))
            names.push_back(name);
        if (!entry.is_directory(ec) || entry.is_symlink(ec))
            continue;
        std::error_code inner;
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path(), inner)) {
            const std::string fileName = file.path().filename().string();
            if (isPictureName(fileName) && file.is_regular_file(inner))
                nested.push_back(name + "/" + fileName);
        }
    }
    std::sort(names.begin(), names.end());
    std::sort(nested.begin(), nested.end());
    names.insert(names.end(), nested.begin(), nested.end());
    return names;
}

int32_t firstFreeTile()
{
    for (int32_t t = 1; t <= kLastImportTile; t++)
        if (!hasPixels(t))
            return t;
    return -1;
}

bool pictureStoreTiles(int32_t first, const std::vector<art::ImportedTile>& tiles, std::string* artFile,
                       std::string* error)
{
    std::vector<art::ArtTile> artTiles;
    for (const art::ImportedTile& t : tiles)
        artTiles.push_back(t.tile);
    TilePlacement placement;
    const bool stored = tilePlaceTiles(first, artTiles, &placement, error);
    // What was written is the editor's own: the folder watch does not report
    // it back, and the cache reads it now.
    for (const std::string& path : placement.written)
        platWatchIgnoreOwnWrite(path);
    tileReloadArt();
    *artFile = placement.artFile;
    return stored;
}

std::string pictureReport(const char* verb, int32_t first, const std::vector<art::ImportedTile>& tiles,
                          const std::string& picture, const std::string& artFile)
{
    double error = 0;
    for (const art::ImportedTile& t : tiles)
        error += t.meanError;
    error /= static_cast<double>(std::max<size_t>(tiles.size(), 1));
    char text[kMessageBufferSize];
    if (tiles.size() == 1)
        std::snprintf(text, sizeof text, "Tile %d %s from %s into %s: mean colour error %.2f", (int)first, verb,
                      picture.c_str(), artFile.c_str(), error);
    else
        std::snprintf(text, sizeof text, "Tiles %d-%d %s from %s into %s: mean colour error %.2f", (int)first,
                      (int)(first + (int32_t)tiles.size() - 1), verb, picture.c_str(), artFile.c_str(), error);
    return text;
}

bool askPictureName(std::string* name)
{
    const std::vector<std::string> names = folderPictureNames();
    const int shown = std::min<int>((int)names.size(), kShownNames);
    const int lines = std::max(shown, 1) + (names.size() > (size_t)shown ? 1 : 0);
    Window window(0, 0, kBoxWidth, 44 + lines * kLineHeight, "Import picture");
    EditText* field = new EditText(4, 4, kFieldWidth, 16, names.empty() ? "" : names[0].c_str());
    window.client->Insert(field);
    if (names.empty())
        window.client->Insert(new Label(6, 26, "No PNG or GIF picture in the folder"));
    for (int i = 0; i < shown; i++)
        window.client->Insert(new Label(6, 26 + i * kLineHeight, names[(size_t)i].substr(0, 37).c_str()));
    if (names.size() > (size_t)shown) {
        const std::string more = "... and " + std::to_string(names.size() - (size_t)shown) + " more";
        window.client->Insert(new Label(6, 26 + shown * kLineHeight, more.c_str()));
    }
    if (ShowModal(&window) != mrOk || field->length == 0)
        return false;
    *name = field->text;
    return true;
}

void editImportPicture(Editor& ed, int)
{
    std::string typed;
    if (!askPictureName(&typed))
        return;
    const std::string path = platResolveName(typed);
    std::vector<art::ImportedTile> tiles;
    std::string error;
    if (!art::importPictureFile(path, tileMatcher(), art::ImportOptions{}, &tiles, &error)) {
        showMessage(typed + ": " + error);
        return;
    }

    char title[kMessageBufferSize];
    std::snprintf(title, sizeof title, "Tile number (1 ... %d)", (int)kLastImportTile);
    const int32_t first = GetNumberBox(title, std::max(firstFreeTile(), 1), -1);
    if (first < 0)
        return;
    const int64_t last = (int64_t)first + (int64_t)tiles.size() - 1;
    if (first < 1 || last > kLastImportTile) {
        std::snprintf(title, sizeof title, "Tiles must lie within 1 ... %d", (int)kLastImportTile);
        scrSetMessage(title);
        return;
    }
    for (int64_t t = first; t <= last; t++) {
        if (!hasPixels((int32_t)t))
            continue;
        std::snprintf(title, sizeof title, "Tile %d has a picture. Replace it?", (int)t);
        if (GetYesNoBox(title, false) != mrYes)
            return;
        break;
    }

    std::string artFile;
    if (!pictureStoreTiles(first, tiles, &artFile, &error)) {
        showMessage("Nothing imported: " + error);
        return;
    }
    editSetLayerTile(ed, [first](int32_t, int32_t) { return first; });
    showMessage(pictureReport("imported", first, tiles, fs::path(path).filename().string(), artFile));
}
