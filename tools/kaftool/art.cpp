// kaftool art: the data folder's tiles listed, exported as indexed PNG in
// the game's palette, and pictures imported as tiles (art module).
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "art/art_set.h"
#include "art/import.h"
#include "config/config.h"
#include "engine/engine.h"
#include "kaftool/commands.h"
#include "kaftool/files.h"
#include "kaftool/report.h"
#include "screen/screen.h"
#include "tile/tile.h"
#include "tile/tile_art.h"

namespace {

// The animation word's fields that list and sheet layouts carry, after the
// entry's own fields.
void addPicanmFields(nlohmann::ordered_json& entry, const art::Picanm& p)
{
    entry["xoffset"] = p.xoffset;
    entry["yoffset"] = p.yoffset;
    entry["frames"] = p.frames;
    entry["kind"] = p.kind;
    entry["speed"] = p.speed;
    entry["view"] = p.view;
}

std::string tileFileName(int32_t tile)
{
    char name[300];
    // The file number is padded to three digits: file 7 of the set ends in 007.ART.
    std::snprintf(name, sizeof(name), "%s%03i.ART", gTilesBaseName, (int)tilefilenum[tile]);
    return name;
}

// Appends the numbers in the order written, so "1,5-7" gives 1, 5, 6, 7. Repeats and overlapping
// ranges are kept. When a later part is wrong, the tiles of the earlier parts are already in the
// list, so callers must drop it on false.
bool parseTiles(const std::string& text, std::vector<int32_t>* tiles, std::string* error)
{
    size_t at = 0;
    // The bound is inclusive so that an empty last part is still looked at: "5," and an empty text
    // are refused instead of passing silently.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string part = text.substr(at, comma - at);
        int a = -1, b = -1, used = 0;
        // %n stores how many characters were used; comparing that with the length of the part
        // refuses trailing text such as "5x". A single "5" fails this two-number form and is read
        // again below.
        if (std::sscanf(part.c_str(), "%d-%d%n", &a, &b, &used) == 2 && used == (int)part.size()) {
        } else if (std::sscanf(part.c_str(), "%d%n", &a, &used) == 1 && used == (int)part.size()) {
            b = a;
        } else {
            *error = "\"" + part + "\" is not a tile N or a range A-B";
            return false;
        }
        // Since a <= b is required as well, these three tests bound both ends. They also catch
        // "-5", which reads as a negative number, and a reversed range such as "7-5".
        if (a < 0 || b >= kMaxTiles || a > b) {
            *error = "tiles " + part + " are not within 0-" + std::to_string(kMaxTiles - 1);
            return false;
        }
        for (int t = a; t <= b; t++)
            tiles->push_back(t);
        at = comma + 1;
    }
    return true;
}

}  // namespace

int commandArtList(const std::string& data, bool json)
{
    // Comes before any tile lookup, because it runs tileInit. The false leaves the sounds archive
    // closed, as nothing here needs it.
    openDataFolder(data, false);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    if (!json)
        std::printf("%-5s %-14s %5s %5s %5s %5s %6s %4s %5s %4s\n", "tile", "file", "width", "height", "x", "y",
                    "frames", "kind", "speed", "view");
    for (int32_t t = 0; t < kMaxTiles; t++) {
        if (!tileInSet(t))
            continue;
        const art::Picanm p = art::picanmFields(picanm[t]);
        // A number can belong to the set and still have no pixels; such a tile is listed and
        // marked, while numbers outside the set are skipped above.
        const bool empty = tilesizx[t] <= 0 || tilesizy[t] <= 0;
        if (json) {
            nlohmann::ordered_json entry = {
                {"tile", t}, {"file", tileFileName(t)}, {"width", tilesizx[t]}, {"height", tilesizy[t]}};
            addPicanmFields(entry, p);
            entry["empty"] = empty;
            list.push_back(entry);
        } else {
            std::printf("%-5d %-14s %5d %5d %5d %5d %6d %4d %5d %4d%s\n", (int)t, tileFileName(t).c_str(),
                        (int)tilesizx[t], (int)tilesizy[t], p.xoffset, p.yoffset, p.frames, p.kind, p.speed, p.view,
                        empty ? " empty" : "");
        }
    }
    // The JSON is printed in one piece after the loop, so a set with no tiles still gives a valid
    // empty array.
    if (json)
        std::printf("%s\n", list.dump(2).c_str());
    return 0;
}

// Collects the wanted tiles that have pixels, then writes either one PNG per tile into outDir or,
// when sheet is not empty, a single PNG with a JSON layout. The sheet wins if both are given, but
// the command line refuses that combination.
int commandArtExport(const std::string& data, const std::string& tilesText, const std::string& outDir,
                     const std::string& sheet)
{
    std::vector<int32_t> wanted;
    std::string error;
    // Checked before the data folder is opened, so a mistyped list ends as a usage error without
    // loading anything.
    if (!parseTiles(tilesText, &wanted, &error)) {
        reportError("", error);
        return kExitUsage;
    }
    openDataFolder(data, false);
    const art::GamePalette pal = tileGamePalette();
    std::vector<std::pair<int32_t, art::ArtTile>> tiles;
    for (int32_t t : wanted) {
        art::ArtTile tile = tileArtTile(t);
        if (!tileInSet(t) || tile.empty()) {
            // Asking for one number that has no pixels is an error, and so is "7-7". In a longer
            // list such numbers are passed over, and only a list that yields nothing at all fails
            // below.
            if (wanted.size() == 1) {
                reportError("", "tile " + std::to_string(t) + " has no pixels");
                return kExitProblem;
            }
            continue;  // the empty numbers of a range
        }
        tiles.emplace_back(t, std::move(tile));
    }
    if (tiles.empty()) {
        reportError("", "no tile of " + tilesText + " has pixels");
        return kExitProblem;
    }
    if (sheet.empty()) {
        std::error_code ec;
        // The error code is not looked at: if the folder cannot be made, writing the first PNG
        // fails and that is what gets reported.
        std::filesystem::create_directories(outDir, ec);
        for (const auto& [t, tile] : tiles) {
            char name[32];
            std::snprintf(name, sizeof(name), "tile%04d.png", (int)t);
            const std::string path = (std::filesystem::path(outDir) / name).string();
            std::vector<uint8_t> png;
            art::encodeTilePng(tile.width, tile.height, art::tileRows(tile).data(), pal, true, tile.picanm, &png);
            // The first failure ends the export; the PNGs written before it stay in the folder.
            if (!writeWholeFile(path, png, &error)) {
                reportError(path, error);
                return kExitProblem;
            }
        }
        std::printf("%zu tiles exported to %s\n", tiles.size(), outDir.c_str());
        return 0;
    }
    // One sheet: the tiles in rows of equal cells, the largest tile's size,
    // each at the top left of its cell; the layout beside it as JSON.
    int cellW = 1, cellH = 1;
    // Starting from 1 and taking the maximum gives a cell that holds the largest width and the
    // largest height, which may come from two different tiles.
    for (const auto& entry : tiles) {
        cellW = std::max<int>(cellW, entry.second.width);
        cellH = std::max<int>(cellH, entry.second.height);
    }
    // The grid is as near to square as the count allows, and the row count is rounded up: 5 tiles
    // give 3 columns and 2 rows, with the last cell left over.
    const int columns = (int)std::ceil(std::sqrt((double)tiles.size()));
    const int rows = ((int)tiles.size() + columns - 1) / columns;
    // The products are taken in 64 bits and tested before width and height are computed as int, so
    // these cannot overflow and the pixel buffer stays within the picture limit.
    if ((int64_t)cellW * columns > art::kMaxPictureSide || (int64_t)cellH * rows > art::kMaxPictureSide) {
        reportError(sheet, "the sheet would be larger than a picture may be; export fewer tiles");
        return kExitProblem;
    }
    const int width = cellW * columns, height = cellH * rows;
    // Whatever no tile covers keeps index 255: the rest of a cell around a smaller tile, and the
    // unused cells of the last row.
    std::vector<uint8_t> pixels((size_t)width * height, 255);
    nlohmann::ordered_json layout;
    layout["cellWidth"] = cellW;
    layout["cellHeight"] = cellH;
    layout["columns"] = columns;
    layout["tiles"] = nlohmann::ordered_json::array();
    for (size_t k = 0; k < tiles.size(); k++) {
        const auto& [t, tile] = tiles[k];
        // Cells fill from left to right, then downwards. With 3 columns of 64 x 32 cells, the
        // fifth tile (k = 4) starts at x 64, y 32.
        const int x0 = (int)(k % (size_t)columns) * cellW, y0 = (int)(k / (size_t)columns) * cellH;
        // The tile keeps its pixels by column; tileRows turns them round so that each row can be
        // copied in one run to its place on the wider sheet.
        const std::vector<uint8_t> r = art::tileRows(tile);
        for (int y = 0; y < tile.height; y++)
            std::copy_n(&r[(size_t)y * tile.width], tile.width, &pixels[(size_t)(y0 + y) * width + x0]);
        const art::Picanm p = art::picanmFields(tile.picanm);
        nlohmann::ordered_json entry = {
            {"tile", t}, {"x", x0}, {"y", y0}, {"width", tile.width}, {"height", tile.height}};
        addPicanmFields(entry, p);
        // Added here and not in addPicanmFields, so the list command does not show it.
        entry["bit5"] = p.bit5;
        layout["tiles"].push_back(entry);
    }
    std::vector<uint8_t> png;
    // One sheet holds many animation words, so none is passed on with the PNG; each tile's fields
    // stand in the layout instead.
    art::encodeTilePng(width, height, pixels.data(), pal, false, 0, &png);
    // Only the extension changes, so the layout lands beside the picture: out/walls.png gets
    // out/walls.json.
    const std::filesystem::path jsonPath = std::filesystem::path(sheet).replace_extension(".json");
    const std::string text = layout.dump(2) + "\n";
    if (!writeWholeFile(sheet, png, &error)) {
        reportError(sheet, error);
        return kExitProblem;
    }
    // The picture is already written by now; if this fails, the new PNG remains without its new
    // layout.
    if (!writeWholeFile(jsonPath.string(), std::vector<uint8_t>(text.begin(), text.end()), &error)) {
        reportError(jsonPath.string(), error);
        return kExitProblem;
    }
    std::printf("%zu tiles on %s (%d x %d), layout in %s\n", tiles.size(), sheet.c_str(), width, height,
                jsonPath.string().c_str());
    return 0;
}

// Converts every picture, reads the tile set, places the tiles in memory and only then writes. Up
// to writeArtSet no ART file has changed, which is why the earlier messages can say that nothing
// was imported. A new check that can fail belongs before that call.
int commandArtImport(const std::string& data, const std::vector<std::string>& pictures, int32_t firstTile,
                     const art::ImportOptions& options)
{
    openDataFolder(data, false);
    const art::PaletteMatcher matcher = tileMatcher();
    std::vector<art::ImportedTile> tiles;
    std::vector<std::string> sources;
    for (const std::string& picture : pictures) {
        std::string error;
        if (!art::importPictureFile(picture, matcher, options, &tiles, &error)) {
            reportError(picture, error + "; nothing imported");
            return kExitProblem;
        }
        // Tested after each picture so that the message names the one that crossed the limit.
        // Starting at kMaxTiles - 2, two tiles fit and a third is refused. The sum is made in 64
        // bits so that it cannot wrap.
        if ((int64_t)firstTile + (int64_t)tiles.size() > kMaxTiles) {
            reportError(picture, "its tiles would go past tile " + std::to_string(kMaxTiles - 1) +
                                     " (the last tile number); nothing imported");
            return kExitProblem;
        }
        // Keeps sources in step with tiles: resize fills only the new entries, so a first picture
        // with one tile and a second with three give first, second, second, second.
        sources.resize(tiles.size(), picture);
    }
    art::ArtSet set;
    std::string error;
    if (!art::readArtSet(gTilesBaseName, &set, &error)) {
        reportError("", error + "; nothing imported");
        return kExitProblem;
    }
    // placeTiles takes the bare tiles; the imported ones are kept for the error figures printed at
    // the end.
    std::vector<art::ArtTile> artTiles;
    for (const art::ImportedTile& t : tiles)
        artTiles.push_back(t.tile);
    if (!art::placeTiles(&set, firstTile, artTiles, &error)) {
        reportError("", error + "; nothing imported");
        return kExitProblem;
    }
    if (!art::writeArtSet(&set, &error)) {
        reportError("", error);
        return kExitProblem;
    }
    // Tile k was placed at firstTile + k, so the report can work out the numbers again. It runs
    // only once the set has been written.
    for (size_t k = 0; k < tiles.size(); k++) {
        const art::ImportedTile& t = tiles[k];
        const int32_t n = firstTile + (int32_t)k;
        // A negative result means that no file was found for the number, and it must not be used
        // as an index.
        const int file = art::artSetFileOf(set, n);
        std::printf("tile %4d  %3d x %-3d  %s  ", (int)n, t.tile.width, t.tile.height,
                    file >= 0 ? set.files[(size_t)file].path.c_str() : "?");
        if (t.keptIndices)
            std::printf("palette kept");
        else
            std::printf("error mean %.2f max %.2f", t.meanError, t.maxError);
        if (matcher.hasShades())
            std::printf("  shade %.2f", t.shadeError);
        std::printf("  (%s)\n", sources[k].c_str());
    }
    return 0;
}

namespace {

// Holds what the command line gives. CLI11 keeps references to these fields and fills them during
// the parse, so the object must outlive the parser's use of them and must not move. The App
// pointers are null until artAddCommand runs, and the parser owns what they point to.
struct ArtCommand {
    CLI::App* art = nullptr;
    CLI::App* list = nullptr;
    CLI::App* exportTiles = nullptr;
    CLI::App* import = nullptr;
    // key, dither, centre, grid and cell stay as typed here; readImportOptions turns them into
    // fields of options.
    std::string tiles, outDir, sheet, key, dither = "none", centre, grid, cell;
    bool json = false;
    std::vector<std::string> pictures;
    int32_t firstTile = -1;
    art::ImportOptions options;
};
ArtCommand command;

// Reads two integers with the separator between them and nothing after: with 'x', "4x3" gives 4
// and 3, while "4x3y" is refused. The outputs may have been changed even when it returns false,
// and the signs are left to the caller to check.
bool parsePair(const std::string& text, char separator, int* a, int* b)
{
    int used = 0;
    const std::string format = std::string("%d") + separator + "%d%n";
    return std::sscanf(text.c_str(), format.c_str(), a, b, &used) == 2 && used == (int)text.size();
}

// The options that need more than CLI11 checks; a CLI::ValidationError names
// the option.
void readImportOptions()
{
    art::ImportOptions& o = command.options;
    if (!command.key.empty()) {
        unsigned r, g, b;
        int used = 0;
        std::string k = command.key[0] == '#' ? command.key.substr(1) : command.key;
        // %2x is content with a single digit, so "12345" would also yield three numbers; the
        // length test refuses it. "#FF8000" and "FF8000" both give 255, 128, 0.
        if (k.size() != 6 || std::sscanf(k.c_str(), "%2x%2x%2x%n", &r, &g, &b, &used) != 3 || used != 6)
            throw CLI::ValidationError("--key", "a colour RRGGBB in hexadecimal, not " + command.key);
        o.keyGiven = true;
        o.key = {(uint8_t)r, (uint8_t)g, (uint8_t)b};
    }
    // The IsMember check on the option has already limited the word to three, so the last case can
    // only be "none".
    o.match.dither = command.dither == "diffuse"   ? art::Dither::Diffuse
                     : command.dither == "ordered" ? art::Dither::Ordered
                                                   : art::Dither::None;
    // An option not given leaves centre at its default; the mode becomes Given only after both
    // numbers have been read.
    if (command.centre == "bottom") {
        o.centre = art::CentreMode::Bottom;
    } else if (!command.centre.empty()) {
        if (!parsePair(command.centre, ',', &o.centreX, &o.centreY))
            throw CLI::ValidationError("--centre", "X,Y or bottom, not " + command.centre);
        o.centre = art::CentreMode::Given;
    }
    // parsePair stands first in the condition, so the tests for zero and below see the numbers
    // just read.
    if (!command.grid.empty() &&
        (!parsePair(command.grid, 'x', &o.gridColumns, &o.gridRows) || o.gridColumns <= 0 || o.gridRows <= 0))
        throw CLI::ValidationError("--grid", "COLSxROWS, both above 0, not " + command.grid);
    if (!command.cell.empty() &&
        (!parsePair(command.cell, 'x', &o.cellWidth, &o.cellHeight) || o.cellWidth <= 0 || o.cellHeight <= 0))
        throw CLI::ValidationError("--cell", "WxH, both above 0, not " + command.cell);
}

}  // namespace

void artAddCommand(CLI::App& app)
{
    ArtCommand& c = command;
    c.art = app.add_subcommand("art", "The tiles of the data folder: list, export as PNG, import pictures");
    // Exactly one subcommand must follow; artCommandRun relies on this when it takes whatever is
    // neither list nor export for an import.
    c.art->require_subcommand(1);
    c.list = c.art->add_subcommand("list", "Every tile of the ART files: size, centre offsets, animation");
    c.list->add_flag("--json", c.json, "the list as JSON");

    c.exportTiles = c.art->add_subcommand("export", "Tiles as indexed PNG in the game's palette");
    c.exportTiles->add_option("TILES", c.tiles, "N, A-B or a list of them: 1,5,32-40")->required();
    CLI::Option* out = c.exportTiles->add_option("-o,--output", c.outDir, "the folder for tileNNNN.png");
    CLI::Option* sheet =
        c.exportTiles->add_option("--sheet", c.sheet, "all tiles on one PNG, the layout beside it as .json");
    // This refuses both outputs together. Giving neither is caught in artCommandParsed, since
    // neither option is required by itself.
    out->excludes(sheet);

    c.import = c.art->add_subcommand("import", "Pictures (PNG, GIF, sheets) as tiles from N on");
    c.import->add_option("PICTURE", c.pictures, "PNG or GIF pictures, one tile per picture, frame or cell")->required();
    // Range bounds only the first number; whether the last tile still fits is known once the
    // pictures are read, in commandArtImport.
    c.import->add_option("--tile", c.firstTile, "the number of the first tile")
        ->required()
        ->check(CLI::Range(0, kMaxTiles - 1));
    c.import->add_option("--alpha", c.options.alphaThreshold, "pixels with less alpha are transparent (default 128)")
        ->check(CLI::Range(0, 256));
    c.import->add_option("--key", c.key, "pixels of this colour RRGGBB are transparent");
    c.import->add_option("--dither", c.dither, "none (default), diffuse or ordered")
        ->check(CLI::IsMember({"none", "diffuse", "ordered"}));
    c.import->add_option("--centre", c.centre, "the centre pixel X,Y or bottom (default: the picture's middle)");
    CLI::Option* grid = c.import->add_option("--grid", c.grid, "each picture is a sheet of COLSxROWS cells");
    CLI::Option* cell = c.import->add_option("--cell", c.cell, "each picture is a sheet of cells of WxH pixels");
    grid->excludes(cell);
    c.import->add_flag("--shade-safe", c.options.match.shadeSafe,
                       "among nearly as close colours, the one that shades best");
}

bool artCommandParsed()
{
    // False as well when artAddCommand was never called, so the subcommand pointers below are used
    // only once they are set.
    if (!command.art || !command.art->parsed())
        return false;
    if (command.exportTiles->parsed() && command.outDir.empty() && command.sheet.empty())
        throw CLI::RequiredError("-o or --sheet");
    // Must happen before artCommandRun, which hands options to the import as they stand.
    if (command.import->parsed())
        readImportOptions();
    return true;
}

int artCommandRun(const std::string& folder)
{
    if (command.list->parsed())
        return commandArtList(folder, command.json);
    if (command.exportTiles->parsed())
        return commandArtExport(folder, command.tiles, command.outDir, command.sheet);
    return commandArtImport(folder, command.pictures, command.firstTile, command.options);
}
