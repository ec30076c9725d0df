// check: whether animations are ready to ship with the data folder: each
// loads, has frames, names tiles the tile files hold with pixels, names
// sound effects of the sounds archive, and keeps its values in range.
#include <cstdio>
#include <cstring>

#include "anim/kaf.h"
#include "config/config.h"
#include "engine/engine.h"
#include "kaftool/commands.h"
#include "kaftool/files.h"
#include "kaftool/report.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "tile/tile.h"

namespace {

// An origin is valid from 0,0 up to 319,199, because checkFile compares with >=, so 320 or 200
// already counts as outside.
constexpr int kViewWidth = 320, kViewHeight = 200;
constexpr int32_t kSmallestZoom = 17;  // the engine draws nothing below
constexpr int kLastPalookup = 14;
constexpr int kLastAngle = 2047;
constexpr int kLastMute = 2;
constexpr int kLastRange = 15;

// The editor reads a tile whole into its heap beside everything else it
// keeps there; as with background pictures, a tile may take at most half.
bool tileFitsHeap(int32_t id)
{
    int64_t bytes = int64_t(tilesizx[id]) * tilesizy[id] + kHeapOverhead;
    return Resource::heap != nullptr && 2 * bytes <= Resource::heap->Size();
}

// Prints each problem at once and keeps only how many there were; checkFile returns that count,
// and commandCheck turns it into the summary and the exit status.
class Findings {
public:
    explicit Findings(const std::string& file) : file(file) {}
    void add(const std::string& where, const std::string& what)
    {
        // Wipes the progress display first, as findings are printed while the Progress object of
        // commandCheck is still alive.
        progressWipe();
        std::printf("%s: %s%s\n", file.c_str(), where.empty() ? "" : (where + ": ").c_str(), what.c_str());
        count++;
    }
    int count = 0;

private:
    std::string file;
};

void checkLayer(const TILE_FRAME& l, const std::string& where, Findings* f)
{
    std::string tile = "tile " + std::to_string(l.id);
    if (l.id >= kMaxTiles)
        f->add(where, tile + " is not a tile number (1 to " + std::to_string(kMaxTiles - 1) + ")");
    else if (!tileInSet(l.id))
        f->add(where, tile + " is not in the tile files");
    else if (tilesizx[l.id] <= 0 || tilesizy[l.id] <= 0)
        f->add(where, tile + " is empty");
    else if (!tileFitsHeap(l.id))
        f->add(where, tile + " is " + std::to_string(tilesizx[l.id]) + " x " + std::to_string(tilesizy[l.id]) +
                          ", too large for the editor's memory to draw");
    if (l.zoom < kSmallestZoom)
        f->add(where, "zoom " + std::to_string(l.zoom) + " is too small to be drawn (at least 17)");
    if (l.angle > kLastAngle)
        f->add(where, "angle " + std::to_string(l.angle) + " is outside 0 to 2047");
    if (l.pal > kLastPalookup)
        f->add(where, "palette lookup " + std::to_string(l.pal) + " is outside 0 to 14");
}

// Layers with an id of 0 or less count as unused, so their other values are not looked at. Mute
// mode and sound range are tested even when the frame has no sound.
void checkFrame(const FRAMEINFO& frame, int number, bool soundArchive, Findings* f)
{
    std::string where = "frame " + std::to_string(number);
    for (int j = 0; j < kMaxLayers; j++)
        if (frame.layers[j].id > 0)
            checkLayer(frame.layers[j], where + " layer " + std::to_string(j + 1), f);
    const SOUNDINFO& s = frame.sound;
    // Without the archive Lookup is not called, and every frame that names a sound gets its own
    // line about the absent archive.
    if (s.id > 0) {
        std::string sound = "sound " + std::to_string(s.id);
        if (!soundArchive)
            f->add(where, sound + ": there is no sounds archive " + gSoundsRFF);
        else if (!gSoundRes.Lookup(uint32_t(s.id), "SFX"))
            f->add(where, sound + " is not an effect of " + gSoundsRFF);
    }
    if (s.mute > kLastMute)
        f->add(where, "mute mode " + std::to_string(s.mute) + " is outside 0 to 2");
    if (s.range > kLastRange)
        f->add(where, "random sound range " + std::to_string(s.range) + " is outside 0 to 15");
}

// The problems of one file (named as given), each on a line of its own;
// their number.
int checkFile(const std::string& name, const std::string& path, bool soundArchive)
{
    Findings f(name);
    KafFile kaf;
    std::string error;
    if (!readKafFile(path, &kaf, &error)) {
        f.add("", error);
        return f.count;
    }
    // The record is then an empty animation and not what the file holds, so testing it further
    // would report problems the file does not have.
    if (kaf.otherVersion) {
        char text[128];
        std::snprintf(text, sizeof text, "format version %04Xh, which the editor opens as an empty animation",
                      kaf.version);
        f.add("", text);
        return f.count;
    }
    // The record as the file holds it: the load keeps values drawing needs.
    KAF file;
    // Only the header is copied, so just the header fields of this KAF may be read; the frames are
    // taken from kaf.record.
    std::memcpy(static_cast<void*>(&file), kaf.image.data(), kKafHeaderSize);
    const KAF& k = *kaf.record;
    if (k.nFrames == 0)
        f.add("", "has no frames");
    if (file.ticksPerFrame < 1)
        f.add("", "ticks per frame " + std::to_string(file.ticksPerFrame) + " is below 1");
    if (k.originX < 0 || k.originX >= kViewWidth || k.originY < 0 || k.originY >= kViewHeight)
        f.add("", "origin " + std::to_string(k.originX) + "," + std::to_string(k.originY) +
                      " is outside the 320 x 200 view");
    // A file with no frames skips this loop but has already had its ticks and origin tested.
    // Frames are numbered from 1 in messages.
    for (int i = 0; i < k.nFrames; i++)
        checkFrame(k.frames[i], i + 1, soundArchive, &f);
    return f.count;
}

}  // namespace

int commandCheck(const std::string& data, const std::vector<std::string>& files)
{
    bool soundArchive = openDataFolder(data, true);
    int problems = 0, clean = 0;
    {
        Progress progress("check", int(files.size()));
        for (size_t i = 0; i < files.size(); i++) {
            reportSetFile(files[i]);
            int n = checkFile(files[i], files[i], soundArchive);
            problems += n;
            clean += n == 0;
            progress.step();
        }
    }
    int withProblems = int(files.size()) - clean;
    std::printf("%zu file%s checked: %d clean, %d with %d problem%s\n", files.size(), files.size() == 1 ? "" : "s",
                clean, withProblems, problems, problems == 1 ? "" : "s");
    return problems ? kExitProblem : 0;
}
