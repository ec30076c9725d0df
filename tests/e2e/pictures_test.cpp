// Whole-program runs of the pictures that come in from outside: a picture
// imported by I, a tile edited in an image editor by E (a script standing in
// for the image editor), and what changes on disk while the editor runs (ART
// files, the background picture, the open animation), reloaded or asked
// about, with the editor's own saves left alone.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "art/art_file.h"
#include "art/picture.h"
#include "e2e_fixture.h"
#include "gfx/pcx.h"

namespace e2e {
namespace {

using PicturesRun = EditorRun;

// The pictures' colours: entries of the palette's first 64 (the test
// palette repeats every 64 entries, and the nearest colour is the first).
constexpr uint8_t kImportColour = 40;
constexpr uint8_t kEditedColour = 52;
constexpr uint8_t kReloadColour = 150;

// A true-colour PNG with alpha, every pixel the palette entry's colour.
void WritePicture(const fs::path& path, int width, int height, uint8_t entry)
{
    const std::vector<uint8_t> pal = Palette();
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; i++)
        rgba.insert(rgba.end(), {pal[entry * 3], pal[entry * 3 + 1], pal[entry * 3 + 2], 255});
    std::vector<uint8_t> png;
    ASSERT_TRUE(art::encodeRgbaPng(width, height, rgba.data(), &png));
    WriteFile(path, std::string(png.begin(), png.end()));
}

// The tile as TILES000.ART holds it now.
art::ArtTile ArtTileOf(const fs::path& folder, int tile)
{
    const std::string bytes = ReadFile(folder / "TILES000.ART");
    art::ArtFile file;
    std::string problem;
    EXPECT_TRUE(art::parseArtFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &file, &problem))
        << problem;
    const int at = tile - file.header.first;
    return at >= 0 && at < (int)file.tiles.size() ? file.tiles[(size_t)at] : art::ArtTile{};
}

bool AllPixels(const art::ArtTile& tile, uint8_t colour)
{
    return !tile.pixels.empty() &&
           std::all_of(tile.pixels.begin(), tile.pixels.end(), [&](uint8_t p) { return p == colour; });
}

int Count(const IndexedPng& png, uint8_t colour)
{
    return CountColour(png, 0, 50, png.width, png.height, colour);
}

// Another program's write: the whole file under a temporary name, renamed
// onto the file as most programs save.
void Replace(const fs::path& path, const std::string& bytes)
{
    const fs::path temporary = path.string() + ".part";
    WriteFile(temporary, bytes);
    fs::rename(temporary, path);
}

// Waits, in real time, for a file that a run writes (a snapshot).
bool AwaitFile(const fs::path& path)
{
    for (int i = 0; i < 6000 && !fs::exists(path); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return fs::exists(path);
}

std::unique_ptr<KAF> OneLayer(int frames, int tile)
{
    auto kaf = NewKaf(frames);
    for (int f = 0; f < frames; f++)
        kaf->frames[f].layers[0] = Layer(tile, 0, 0);
    return kaf;
}

TEST_F(PicturesRun, IImportsAFolderPictureAsTheFirstFreeTileOntoTheLayerAsOneUndoStep)
{
    WriteKaf(folder / "FIRE.KAF", *NewKaf(1));
    WritePicture(folder / "blade.png", 20, 12, kImportColour);
    const std::string artBefore = ReadFile(folder / "TILES000.ART");
    // The name box offers the folder's picture, the number box the first
    // free tile (tiles 1 to 7 have pixels): Enter takes both.
    RunResult run = Start("key I\nkey Enter\nkey Enter\nwait 2\nsnap imported.png\nkey F2\n"
                          "key LCtrl+Z\nwait 2\nsnap undone.png\n",
                          {"FIRE"});
    EXPECT_EQ(run.status, 4) << run.err;

    const art::ArtTile tile = ArtTileOf(folder, 8);
    EXPECT_EQ(tile.width, 20);
    EXPECT_EQ(tile.height, 12);
    EXPECT_TRUE(AllPixels(tile, kImportColour));
    EXPECT_EQ(ReadFile(folder / "TILES000.BAK"), artBefore);
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "FIRE.KAF", &saved));
    EXPECT_EQ(saved.frames[0].layers[0].id, 8);
    // Drawn at twice its size; undone, the layer is empty again.
    EXPECT_GT(Count(Snap("imported.png"), kImportColour), 900);  // 40 x 24 less the origin cross
    EXPECT_EQ(Count(Snap("undone.png"), kImportColour), 0);
}

TEST_F(PicturesRun, IRefusesAPictureThatCannotBeReadAndKeepsTheTiles)
{
    const struct {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"not a picture", [](const fs::path& p) { WriteFile(p, "\x89PNG\r\n\x1a\n not a picture"); }},
        // A named pipe would hold the editor in open() for ever.
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "bad.png");
        c.make(folder / "bad.png");
        WriteKaf(folder / "FIRE.KAF", *NewKaf(1));
        const std::string artBefore = ReadFile(folder / "TILES000.ART");
        // The field is cleared (it may offer bad.png already) and the name typed.
        RunResult run = Start("key I\nkey Backspace Backspace Backspace Backspace Backspace Backspace Backspace\n"
                              "type \"bad.png\"\nkey Enter\nkey F2\nwait 2\n",
                              {"FIRE"});
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_EQ(ReadFile(folder / "TILES000.ART"), artBefore);
        EXPECT_FALSE(fs::exists(folder / "TILES000.BAK"));
        KAF saved;
        ASSERT_TRUE(ReadKaf(folder / "FIRE.KAF", &saved));
        EXPECT_EQ(saved.frames[0].layers[0].id, 0);
    }
}

// The stand-in image editor: it saves a new picture over the file it was
// given (by renaming, as image editors do) and leaves a mark with the file's
// name for the script to wait for.
void WriteFakeEditor(const fs::path& folder)
{
    WriteFile(folder / "fake_editor.sh", "#!/bin/sh\n"
                                         "dir=$(dirname \"$0\")\n"
                                         "cp \"$dir/new.png\" \"$1.part\" && mv \"$1.part\" \"$1\"\n"
                                         "printf '%s' \"$1\" > \"$dir/edited.part\" && mv \"$dir/edited.part\" "
                                         "\"$dir/edited\"\n");
    fs::permissions(folder / "fake_editor.sh", fs::perms::owner_all);
}

TEST_F(PicturesRun, EditsTheLayersTileInTheImageEditorAndImportsItsSave)
{
    struct Case {
        const char* what;
        bool runtimeDir;  // XDG_RUNTIME_DIR set, or a folder of its own under TMPDIR
    } cases[] = {{"in XDG_RUNTIME_DIR", true}, {"in a folder of its own", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildDataFolder(folder);
        fs::remove(folder / "edited");
        fs::remove(folder / "TILES000.BAK");
        fs::remove_all(folder / "run");
        fs::remove_all(folder / "tmp");
        fs::create_directories(folder / "run");
        fs::create_directories(folder / "tmp");
        fs::permissions(folder / "run", fs::perms::owner_all);
        WriteKaf(folder / "FIRE.KAF", *OneLayer(1, kSquareTile));
        WritePicture(folder / "new.png", 64, 64, kEditedColour);
        WriteFakeEditor(folder);
        env = {{"KAFEDIT_IMAGE_EDITOR", (folder / "fake_editor.sh").string()},
               {"XDG_RUNTIME_DIR", c.runtimeDir ? (folder / "run").string() : ""},
               {"TMPDIR", (folder / "tmp").string()}};
        RunResult run = Start("wait 2\nsnap before.png\nkey E\nawait edited\nwait 3\nsnap after.png\n", {"FIRE"});
        EXPECT_EQ(run.status, 4) << run.err;

        const fs::path edited = ReadFile(folder / "edited");
        EXPECT_EQ(edited.filename(), "tile0001.png");
        const fs::path privateFolder = edited.parent_path();
        if (c.runtimeDir)
            EXPECT_EQ(privateFolder, folder / "run" / "kafedit");
        else
            EXPECT_EQ(privateFolder.parent_path(), folder / "tmp");
        struct stat st;
        ASSERT_EQ(stat(privateFolder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        EXPECT_GT(Count(Snap("before.png"), kSquareColour), 0);
        const IndexedPng after = Snap("after.png");
        EXPECT_EQ(Count(after, kSquareColour), 0);
        EXPECT_GT(Count(after, kEditedColour), 16000);  // less the origin cross
        EXPECT_TRUE(AllPixels(ArtTileOf(folder, kSquareTile), kEditedColour));
        EXPECT_TRUE(fs::exists(folder / "TILES000.BAK"));
    }
}

TEST_F(PicturesRun, TheExportedTileIsTheIndexedPngThatArtExportWrites)
{
    // The stand-in editor keeps a copy of what it was given.
    WriteFile(folder / "copy_editor.sh", "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/given.png\"\n"
                                         "touch \"$(dirname \"$0\")/edited\"\n");
    fs::permissions(folder / "copy_editor.sh", fs::perms::owner_all);
    fs::create_directories(folder / "run");
    fs::permissions(folder / "run", fs::perms::owner_all);
    WriteKaf(folder / "FIRE.KAF", *OneLayer(1, kOffsetTile));
    env = {{"KAFEDIT_IMAGE_EDITOR", (folder / "copy_editor.sh").string()},
           {"XDG_RUNTIME_DIR", (folder / "run").string()}};
    RunResult run = Start("key E\nawait edited\nwait 2\n", {"FIRE"});
    EXPECT_EQ(run.status, 4) << run.err;
    const std::string given = ReadFile(folder / "given.png");
    std::vector<art::Picture> frames;
    std::string error;
    ASSERT_TRUE(art::readPicture(reinterpret_cast<const uint8_t*>(given.data()), given.size(), &frames, &error))
        << error;
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].indexed);
    EXPECT_EQ(frames[0].width, 16);
    EXPECT_TRUE(frames[0].hasTileChunk);
    EXPECT_EQ(art::picanmFields(frames[0].picanm).xoffset, 4);
    EXPECT_EQ(art::picanmFields(frames[0].picanm).yoffset, -2);
    EXPECT_TRUE(
        std::all_of(frames[0].indices.begin(), frames[0].indices.end(), [](uint8_t i) { return i == kOffsetColour; }));
}

TEST_F(PicturesRun, AnImageEditorThatCannotStartLeavesTheEditorRunning)
{
    fs::create_directories(folder / "run");
    fs::permissions(folder / "run", fs::perms::owner_all);
    WriteKaf(folder / "FIRE.KAF", *OneLayer(1, kSquareTile));
    env = {{"KAFEDIT_IMAGE_EDITOR", (folder / "no such editor").string()},
           {"XDG_RUNTIME_DIR", (folder / "run").string()}};
    RunResult run = Start("key E\nwait 3\nkey Esc\n", {"FIRE"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(AllPixels(ArtTileOf(folder, kSquareTile), kSquareColour));
}

// The runs below wait at "await go" for the test to change files: ready.png
// says the editor runs, go that the change is made.

TEST_F(PicturesRun, ChangedArtFilesAndTheBackgroundPictureReloadAtOnce)
{
    auto WriteBackground = [&](uint8_t colour) {
        std::vector<uint8_t> pixels(320 * 200, colour);
        RGB palette[256] = {};
        const std::string temporary = (folder / "BACK00.part").string();
        ASSERT_EQ(WritePCX(temporary.c_str(), palette, 320, 200, pixels.data()), PCX_OK);
        fs::rename(temporary, folder / "BACK00.PCX");
    };
    WriteBackground(60);
    std::string config = SetupFile("BackgroundBaseName = \"BACK\"\nCurrentBackgroundIndex = 0\n");
    config.replace(config.find("ShowBackground = 0"), 18, "ShowBackground = 1");
    WriteFile(folder / "KAFEDIT.CNF", config);
    WriteKaf(folder / "FIRE.KAF", *OneLayer(1, kSquareTile));

    pid_t pid = Spawn("wait 2\nsnap ready.png\nawait go\nwait 2\nsnap after.png\n", {"FIRE"});
    ASSERT_TRUE(AwaitFile(folder / "ready.png"));
    std::vector<artwriter::Tile> tiles(8);
    for (int t = 1; t < 8; t++)
        tiles[t] = artwriter::solidTile(64, 64, kReloadColour);
    ASSERT_TRUE(artwriter::writeArt((folder / "new.ART").string(), 1, 8, 0, tiles));
    fs::rename(folder / "new.ART", folder / "TILES000.ART");
    WriteBackground(70);
    WriteFile(folder / "go", "");
    RunResult run = Finish(pid);
    EXPECT_EQ(run.status, 4) << run.err;

    const IndexedPng before = Snap("ready.png"), after = Snap("after.png");
    EXPECT_GT(Count(before, kSquareColour), 16000);
    EXPECT_EQ(Count(after, kSquareColour), 0);
    EXPECT_GT(Count(after, kReloadColour), 16000);
    EXPECT_GT(Count(before, 60), 10000);
    EXPECT_EQ(Count(after, 60), 0);
    EXPECT_GT(Count(after, 70), 10000);
}

TEST_F(PicturesRun, TheOpenAnimationChangedOnDiskReloadsOrAsks)
{
    struct Case {
        const char* what;
        const char* edit;     // what the user changed before: nothing, or a move
        const char* answers;  // to "Load it?", then what follows
        bool barOnDisk;       // the other program's frame 2 is on disk at the end
        int savedX;           // layer 2 of frame 2 on disk at the end
    } cases[] = {
        // Reloaded at the same frame and layer: the Right after it moves
        // layer 2 of frame 2.
        {"no unsaved changes", "", "wait 2\nsnap after.png\nkey Right\nkey F2\n", true, 1},
        {"unsaved, loaded", "key Right\n", "key Y\nwait 2\nsnap after.png\nkey Right\nkey F2\n", true, 1},
        // Kept: the next save asks before replacing the other program's file.
        {"unsaved, kept, saved over", "key Right\n", "key N\nwait 2\nsnap after.png\nkey F2\nkey Y\nwait 2\n", false,
         1},
        {"unsaved, kept, not saved", "key Right\n", "key N\nwait 2\nsnap after.png\nkey F2\nkey N\n", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "go");
        fs::remove(folder / "ready.png");
        auto kaf = OneLayer(3, kSquareTile);
        kaf->frames[1].layers[1] = Layer(kOffsetTile, 0, 0);
        WriteKaf(folder / "FIRE.KAF", *kaf);
        // Frame 2, layer 2: the position the reload keeps.
        pid_t pid =
            Spawn(std::string("key 2\nkey PgUp\n") + c.edit + "wait 2\nsnap ready.png\nawait go\nwait 2\n" + c.answers,
                  {"FIRE"});
        ASSERT_TRUE(AwaitFile(folder / "ready.png"));
        kaf->frames[1].layers[0] = Layer(kBarTile, 0, 0);
        const std::vector<uint8_t> image = KafImage(*kaf);
        Replace(folder / "FIRE.KAF", std::string(image.begin(), image.end()));
        WriteFile(folder / "go", "");
        RunResult run = Finish(pid);
        EXPECT_EQ(run.status, 4) << run.err;

        KAF saved;
        ASSERT_TRUE(ReadKaf(folder / "FIRE.KAF", &saved));
        EXPECT_EQ(saved.frames[1].layers[0].id, c.barOnDisk ? kBarTile : kSquareTile);
        EXPECT_EQ(saved.frames[1].layers[0].x, 0);
        EXPECT_EQ(saved.frames[1].layers[1].x, c.savedX);
        // What the view showed once the question was answered.
        const bool reloaded = c.edit[0] == '\0' || c.answers[4] == 'Y';
        const IndexedPng after = Snap("after.png");
        EXPECT_EQ(Count(after, kBarColour) > 0, reloaded);
        EXPECT_EQ(Count(after, kSquareColour) > 0, !reloaded);
    }
}

TEST_F(PicturesRun, TheEditorsOwnSavesReloadNothing)
{
    WriteKaf(folder / "FIRE.KAF", *OneLayer(1, kSquareTile));
    WritePicture(folder / "blade.png", 20, 12, kImportColour);
    // A reload would forget the undo history: after the saves, undo still
    // takes the last move back.
    RunResult run = Start("key Right\nkey Right\nkey F2\nwait 5\nkey I\nkey Enter\nkey Enter\nkey LCtrl+Z\n"
                          "key F2\nwait 5\nkey LCtrl+Z\nkey F2\n",
                          {"FIRE"});
    EXPECT_EQ(run.status, 4) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "FIRE.KAF", &saved));
    EXPECT_EQ(saved.frames[0].layers[0].id, kSquareTile);
    EXPECT_EQ(saved.frames[0].layers[0].x, 1);
}

}  // namespace
}  // namespace e2e
