// Whole-program runs of the file, background and preview commands: saving
// with a backup, the "Save Changes?" question on quitting, a save that
// fails without ending the editor, the background switched by Q, and the
// frame sounds of a preview and of F10 in the WAV output.
#include "e2e_fixture.h"
#include "gfx/pcx.h"
#include "sound/sound.h"

namespace e2e {
namespace {

using FilesRun = EditorRun;

constexpr int kMixRate = 22050;
constexpr double kFramesPerTick = kMixRate / 120.0;

// The picture of background number n: every pixel its own colour above 31.
uint8_t BackColour(int x, int y, int n)
{
    return static_cast<uint8_t>(32 + (x * 3 + y * 5 + n * 40) % 200);
}

void WriteBackground(const fs::path& path, int n)
{
    std::vector<uint8_t> pixels(320 * 200);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            pixels[y * 320 + x] = BackColour(x, y, n);
    RGB palette[256] = {};
    ASSERT_EQ(WritePCX(path.c_str(), palette, 320, 200, pixels.data()), PCX_OK);
}

// Sound effects 1 to 4, each a sample of one constant value (so each is heard
// as a level of its own) lasting the seconds given.
void WriteSounds(const fs::path& folder, double seconds)
{
    RffWriter sounds;
    for (int id = 1; id <= 4; id++) {
        std::string name = "LEVEL" + std::to_string(id);
        SFXHEADER header{255, {0, 0}, 5, 0};  // rate code 5: 22050 Hz
        const uint8_t* headerBytes = reinterpret_cast<const uint8_t*>(&header);
        std::vector<uint8_t> effect(headerBytes, headerBytes + sizeof header);
        effect.insert(effect.end(), name.begin(), name.end());
        effect.push_back(0);
        sounds.add(name, "SFX", id, kDictFlagId, effect);
        sounds.add(name, "RAW", 0, 0,
                   std::vector<uint8_t>(static_cast<size_t>(seconds * kMixRate), static_cast<uint8_t>(128 + 20 * id)));
    }
    ASSERT_TRUE(sounds.write((folder / "SOUNDS.RFF").string()));
    WriteFile(folder / "KAFEDIT.CNF",
              "[Screen Setup]\nGamma = 0\n"
              "[Sound Setup]\nFXDevice = 1\nMusicDevice = -1\nFXVolume = 255\nNumVoices = 8\n"
              "NumChannels = 2\nNumBits = 16\nMixRate = 22050\n"
              "[Setup]\nShowBackground = 0\nGlobalShade = 0\nDefaultOriginX = 160\nDefaultOriginY = 100\n");
}

// The left channel of a WAV file written by the headless machine.
std::vector<int16_t> WavLeft(const fs::path& path)
{
    std::string bytes = ReadFile(path);
    std::vector<int16_t> left;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0)
        return left;
    for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
        int16_t v;
        std::memcpy(&v, bytes.data() + i, 2);
        left.push_back(v);
    }
    return left;
}

// Where the signal changes level: the index of each change and the new value.
std::vector<std::pair<size_t, int16_t>> LevelChanges(const std::vector<int16_t>& samples)
{
    std::vector<std::pair<size_t, int16_t>> changes;
    int16_t level = 0;
    for (size_t i = 0; i < samples.size(); i++) {
        if (samples[i] != level) {
            level = samples[i];
            changes.push_back({i, level});
        }
    }
    return changes;
}

TEST_F(FilesRun, F2SavesWithABackupAndAQuitNeedsNoQuestion)
{
    auto kaf = NewKaf(2, 5);
    kaf->frames[1].layers[0] = Layer(kSquareTile, 10, 20);
    WriteKaf(folder / "TEST.KAF", *kaf);
    std::string original = ReadFile(folder / "TEST.KAF");

    RunResult run = Start("wait 2\nkey =\nkey F2\nwait 2\nkey Esc\n", {"TEST"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder / "TEST.BAK"), original);
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "TEST.KAF", &saved));
    EXPECT_EQ(saved.ticksPerFrame, 6);
    EXPECT_EQ(saved.duration, 12);
    EXPECT_EQ(saved.frames[1].layers[0].id, kSquareTile);
}

TEST_F(FilesRun, QuittingWithChangesAsksFirst)
{
    struct Case {
        const char* what;
        std::string answer;
        int status;  // 4: the editor was still running when the script ended
        bool saved;
    } cases[] = {
        {"No quits without saving", "key N\nwait 10\n", 0, false},
        {"Cancel stays", "key C\nwait 5\n", 4, false},
        {"Esc stays", "key Esc\nwait 5\n", 4, false},
        {"Yes asks for the name, then saves and quits", "key Y\nwait 2\ntype \"ANIM\"\nkey Enter\nwait 10\n", 0, true},
        {"Enter does the same", "key Enter\nwait 2\ntype \"ANIM\"\nkey Enter\nwait 10\n", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "ANIM.KAF");
        RunResult run = Start("wait 2\nkey =\nkey Esc\nwait 2\n" + c.answer);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(fs::exists(folder / "ANIM.KAF"), c.saved);
    }
}

TEST_F(FilesRun, ASaveThatCannotBeMadeKeepsTheEditorAndTheChanges)
{
    // The name's folder does not exist: a new animation of that name, and
    // every save fails. The start's message has gone after 200 flips (400
    // ticks).
    RunResult run = Start("wait 200\nkey =\nsnap before.png\nkey F2\nwait 2\n"
                          "snap failed.png\nkey Esc\nwait 2\nkey N\nwait 10\n",
                          {"NOFOLDER/ANIM"});
    EXPECT_EQ(run.status, 0) << run.err;  // the question came: the changes were kept
    EXPECT_FALSE(fs::exists(folder / "NOFOLDER"));
    // The message line (below the status line at the top) says why; nothing
    // else changed.
    IndexedPng before = Snap("before.png"), failed = Snap("failed.png");
    ASSERT_EQ(before.width, failed.width);
    int differs = 0, top = failed.height, bottom = -1;
    for (int y = 0; y < failed.height; y++)
        for (int x = 0; x < failed.width; x++)
            if (before.at(x, y) != failed.at(x, y)) {
                differs++;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(differs, 100);
    EXPECT_GE(top, 24);
    EXPECT_LT(bottom, 64);
}

TEST_F(FilesRun, QSwitchesTheBackgroundAndShiftQStepsToTheNextPicture)
{
    WriteBackground(folder / "BACK00.PCX", 0);
    WriteBackground(folder / "BACK01.PCX", 1);
    WriteFile(folder / "KAFEDIT.CNF", SetupFile() + "BackgroundBaseName = \"BACK\"\nCurrentBackgroundIndex = 0\n");
    std::string config = ReadFile(folder / "KAFEDIT.CNF");
    config.replace(config.find("ShowBackground = 0"), 18, "ShowBackground = 1");
    WriteFile(folder / "KAFEDIT.CNF", config);

    RunResult run = Start("wait 2\nsnap on.png\nkey Q\nwait 2\nsnap off.png\nkey LShift+Q\nwait 2\n"
                          "snap next.png\nkey Esc\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // Sample the middle of the view, clear of the status lines and the origin.
    auto matches = [](const IndexedPng& png, int n) {
        int same = 0, total = 0;
        for (int y = 40; y < 300; y += 7)
            for (int x = 20; x < 620; x += 11) {
                if (std::abs(x - 320) < 20 || std::abs(y - 200) < 20)
                    continue;
                total++;
                same += png.at(x, y) == BackColour(x / 2, y / 2, n);
            }
        return same * 100 / total;
    };
    EXPECT_GT(matches(Snap("on.png"), 0), 95);
    EXPECT_LT(matches(Snap("off.png"), 0), 5);
    EXPECT_GT(matches(Snap("next.png"), 1), 95);
    std::string written = ReadFile(folder / "KAFEDIT.CNF");
    EXPECT_NE(written.find("CurrentBackgroundIndex = 1"), std::string::npos) << written;
    EXPECT_NE(written.find("ShowBackground = 1"), std::string::npos) << written;
}

TEST_F(FilesRun, APreviewPlaysEachFramesSoundWhenTheFrameComes)
{
    WriteSounds(folder, 0.5);
    auto kaf = NewKaf(4, 10);
    for (int i = 0; i < 4; i++) {
        kaf->frames[i].layers[0] = Layer(kSquareTile, 0, 0);
        kaf->frames[i].sound.id = i + 1;
    }
    WriteKaf(folder / "SOUND.KAF", *kaf);
    RunResult run =
        Start("wait 5\nkey SpaceBar\nwait 60\nkey Esc\n", {"--wav", (folder / "out.wav").string(), "SOUND"}, 2);
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<std::pair<size_t, int16_t>> changes = LevelChanges(WavLeft(folder / "out.wav"));
    // Four sounds, each a higher level than the one before, a frame (10 ticks)
    // apart; then the last one plays out and the output falls silent.
    ASSERT_EQ(changes.size(), 5u);
    for (int i = 1; i < 4; i++) {
        EXPECT_NEAR(static_cast<double>(changes[i].first - changes[i - 1].first), 10 * kFramesPerTick, 2.0) << i;
        EXPECT_GT(changes[i].second, changes[i - 1].second) << i;
    }
    EXPECT_NEAR(static_cast<double>(changes[4].first - changes[3].first), 0.5 * kMixRate, 2.0);
    EXPECT_EQ(changes[4].second, 0);
}

TEST_F(FilesRun, EscAfterF10StopsTheSound)
{
    WriteSounds(folder, 2.0);
    auto kaf = NewKaf(1, 5);
    kaf->frames[0].sound.id = 2;
    WriteKaf(folder / "SOUND.KAF", *kaf);
    RunResult run = Start("wait 5\nkey F10\nwait 10\nkey Esc\nwait 10\nkey Esc\n",
                          {"--wav", (folder / "out.wav").string(), "SOUND"}, 2);
    ASSERT_EQ(run.status, 0) << run.err;  // the second Esc quits
    std::vector<std::pair<size_t, int16_t>> changes = LevelChanges(WavLeft(folder / "out.wav"));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_NE(changes[0].second, 0);
    EXPECT_EQ(changes[1].second, 0);
    // Stopped after the ten flips of the wait (20 ticks and a few flips more),
    // long before the two seconds of the sample.
    size_t played = changes[1].first - changes[0].first;
    EXPECT_GE(played, static_cast<size_t>(20 * kFramesPerTick));
    EXPECT_LE(played, static_cast<size_t>(30 * kFramesPerTick));
}

// The demo's own animations with their frames' sound ids, each effect
// replaced by one of a constant level (effect id x 256 in the output), so
// that the WAV tells which effect plays when.
TEST_F(FilesRun, DemoAnimationsPlayTheirFrameSoundsOnTime)
{
    ASSERT_TRUE(fs::exists(fs::path(KAF_DEMO_DIR) / "KAFEDIT.CNF")) << "no demo folder at " << KAF_DEMO_DIR;
    fs::remove_all(folder);
    fs::copy(KAF_DEMO_DIR, folder, fs::copy_options::recursive);

    // Effects at full volume through the output, music off.
    std::istringstream lines(ReadFile(folder / "KAFEDIT.CNF"));
    std::string line, config;
    while (std::getline(lines, line)) {
        std::string key = line.substr(0, line.find_first_of(" =\r"));
        if (key == "FXDevice" || key == "FXVolume" || key == "MusicDevice" || key == "SoundsArch")
            continue;
        config += line + "\n";
        if (line.rfind("[Sound Setup]", 0) == 0)
            config += "FXDevice = 1\nFXVolume = 255\nMusicDevice = -1\n";
        if (line.rfind("[Setup]", 0) == 0)
            config += "SoundsArch = \"LEVELS.RFF\"\n";
    }
    WriteFile(folder / "KAFEDIT.CNF", config);
    RffWriter levels;
    for (int id = 1; id < 128; id++) {
        std::string name = "DC" + std::to_string(id);
        SFXHEADER header{255, {0, 0}, 5, 0};
        const uint8_t* headerBytes = reinterpret_cast<const uint8_t*>(&header);
        std::vector<uint8_t> effect(headerBytes, headerBytes + sizeof header);
        effect.insert(effect.end(), name.begin(), name.end());
        effect.push_back(0);
        levels.add(name, "SFX", id, kDictFlagId, effect);
        levels.add(name, "RAW", 0, 0, std::vector<uint8_t>(kMixRate / 2, static_cast<uint8_t>(128 + id)));
    }
    ASSERT_TRUE(levels.write((folder / "LEVELS.RFF").string()));

    int played = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".KAF")
            continue;
        KAF kaf;
        ASSERT_TRUE(ReadKaf(entry.path(), &kaf)) << entry.path();
        // When the preview starts each sound: the j-th expiry of the countdown
        // comes at the first flip past j frames of time (flips of 2 ticks),
        // and plays the sound of the frame shown then.
        struct Event {
            int32_t tick;
            int32_t first, last;  // the effects it may play
        };
        std::vector<Event> events;
        for (int32_t j = 0;; j++) {
            int32_t tick = 2 * ((j * kaf.ticksPerFrame) / 2);
            if (tick >= kaf.nFrames * kaf.ticksPerFrame)
                break;
            const SOUNDINFO& sound = kaf.frames[tick / kaf.ticksPerFrame].sound;
            int32_t range = sound.range == 1 ? 2 : sound.range;
            if (sound.id > 0 && sound.id + std::max(range, 1) - 1 < 128)
                events.push_back({tick, sound.id, sound.id + std::max(range, 1) - 1});
        }
        if (events.size() < 2)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        played++;
        fs::path wav = folder / "out.wav";
        int flips = kaf.nFrames * kaf.ticksPerFrame / 2 + 30;
        RunResult run = Start("wait 5\nkey SpaceBar\nwait " + std::to_string(flips) + "\nkey Esc\nwait 10\n",
                              {"--wav", wav.string(), entry.path().filename().string()}, 2);
        ASSERT_EQ(run.status, 0) << run.err;

        std::vector<int16_t> left = WavLeft(wav);
        std::string header = ReadFile(wav).substr(0, 44);
        uint32_t rate;
        std::memcpy(&rate, header.data() + 24, 4);
        double framesPerTick = rate / 120.0;
        // Silence until the first sound; the others follow on the preview's clock.
        size_t first = 0;
        while (first < left.size() && left[first] == 0)
            first++;
        ASSERT_LT(first, left.size());
        double start = first - events[0].tick * framesPerTick;
        for (const Event& e : events) {
            size_t at = static_cast<size_t>(start + e.tick * framesPerTick) + 20;
            ASSERT_LT(at, left.size());
            int32_t effect = left[at] / 256;
            EXPECT_TRUE(effect >= e.first && effect <= e.last)
                << "tick " << e.tick << ": effect " << effect << ", wanted " << e.first << " to " << e.last;
            EXPECT_EQ(left[at] % 256, 0);
        }
    }
    EXPECT_GT(played, 0) << "no demo animation has frame sounds";
}

}  // namespace
}  // namespace e2e
