/*
 * Turns a picture file into consecutive tiles and puts the first on the current layer. The command
 * decodes the picture before it asks for a tile number, because the count of decoded tiles decides
 * which numbers are checked. Up to the store step, a cancelled box or a refusal returns with the
 * layer unchanged. Storing writes the tiles and reloads the tile cache, and only after it succeeds
 * is the layer changed and the result reported.
 */
#include "editor/picture_import.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/editloop.h"
#include "editor/editor_context.h"
#include "engine/engine.h"
#include "gui/dialog.h"
#include "gui/file_box.h"
#include "gui/widget.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tile/tile.h"
#include "tile/tile_art.h"

namespace {

namespace fs = std::filesystem;

// The text can hold file names and error reasons of any length, so it is cut to fit a message
// buffer with its closing zero.
void showMessage(const std::string& text)
{
    scrSetMessage(text.substr(0, kMessageBufferSize - 1).c_str());
}

// Does not check the number: callers must pass one inside the tile set.
bool hasPixels(int32_t tile)
{
    return tilesizx[tile] > 0 && tilesizy[tile] > 0;
}

// The pictures the name box lists.
const std::vector<std::string> kPicturePatterns = {"*.PNG", "*.GIF"};

}  // namespace

int32_t firstFreeTile()
{
    // Starts at 1, so tile 0 is never offered; an id of 0 or less counts as no tile when ghosts
    // are drawn.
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
    // The result is kept and not acted on at once: the written files are registered and the cache
    // reloaded on failure too, so that any file listed as written by then is still accounted for.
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
    // A plain mean over the tiles, whatever their sizes: errors of 1.0 and 1.5 give 1.25. The
    // lower limit of 1 avoids a division by zero for an empty list.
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
    // The folder's first picture is offered; Up and Down choose another, and
    // a folder typed ("art/") lists its pictures.
    char buffer[kTextSize] = "";
    const std::vector<std::string> pictures = fileBoxList("", kPicturePatterns, sizeof buffer - 1);
    if (!pictures.empty())
        std::snprintf(buffer, sizeof buffer, "%s", pictures[0].c_str());
    // The buffer is both the name offered and the place for the answer. An empty answer counts as
    // cancelled, and *name is then left untouched.
    if (!GetFileBox("Import picture", buffer, sizeof buffer, kPicturePatterns, buffer) || buffer[0] == '\0')
        return false;
    *name = buffer;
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
    // With no free tile firstFreeTile gives -1, and the box then offers 1. A negative result ends
    // the command without a message, while 0 goes on to the range message below.
    const int32_t first = GetNumberBox(title, std::max(firstFreeTile(), 1), -1);
    if (first < 0)
        return;
    // Summed in 64 bits: a number typed near the top of int32_t plus the tile count would overflow
    // and could slip past the check.
    const int64_t last = (int64_t)first + (int64_t)tiles.size() - 1;
    if (first < 1 || last > kLastImportTile) {
        std::snprintf(title, sizeof title, "Tiles must lie within 1 ... %d", (int)kLastImportTile);
        scrSetMessage(title);
        return;
    }
    // Asks at the first tile of the run that has pixels, then stops looking: one yes covers the
    // whole run, and any other answer ends the import before a file is written.
    for (int64_t t = first; t <= last; t++) {
        if (!hasPixels((int32_t)t))
            continue;
        std::snprintf(title, sizeof title, "Tile %d has a picture. Replace it?", (int)t);
        if (GetYesNoBox(title, false) != mrYes)
            return;
        break;
    }

    std::string artFile;
    // Storing comes before the layer change, so a failed write leaves the layer with the tile it
    // had.
    if (!pictureStoreTiles(first, tiles, &artFile, &error)) {
        showMessage("Nothing imported: " + error);
        return;
    }
    // A tile replaced in place shows new pixels under the same number.
    editMarkViewChanged(ed);
    // The function ignores the values it is given and answers with the first new tile; the
    // picture's further tiles are stored but not placed.
    editSetLayerTile(ed, [first](int32_t, int32_t) { return first; });
    showMessage(pictureReport("imported", first, tiles, fs::path(path).filename().string(), artFile));
}
