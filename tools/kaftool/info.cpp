// info: a short summary of an animation, as text or JSON.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "anim/kaf.h"
#include "kaftool/commands.h"
#include "kaftool/files.h"
#include "kaftool/report.h"

namespace {

constexpr int kTicksPerSecond = 120;

// The layers in use of a frame, counted from 1.
std::vector<int> layersInUse(const FRAMEINFO& frame)
{
    // The list doubles as the key by which printText joins frames into runs, so its rising order
    // matters; a frame without layers gives an empty list.
    std::vector<int> used;
    for (int j = 0; j < kMaxLayers; j++)
        if (frame.layers[j].id > 0)
            used.push_back(j + 1);
    return used;
}

std::string joined(const std::vector<std::string>& words, const char* separator)
{
    std::string text;
    for (const std::string& w : words) {
        if (!text.empty())
            text += separator;
        text += w;
    }
    return text;
}

std::string joined(const std::vector<int>& numbers, const char* separator)
{
    std::vector<std::string> words;
    for (int n : numbers)
        words.push_back(std::to_string(n));
    return joined(words, separator);
}

// "1-3" or "4": frames counted from 1.
std::string frameSpan(int first, int last)
{
    return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// Gathers tiles, triggers and sounds in one pass over the frames, because each count is printed
// before its list, then walks the frames again for the layers.
void printText(const std::string& file, const KAF& k)
{
    // Multiplied in 64 bits before the division: 300 frames of 12 ticks are 3600 ticks, shown as
    // 30.000 s.
    double seconds = double(int64_t(k.nFrames) * k.ticksPerFrame) / kTicksPerSecond;
    std::printf("%s: %d frames, %d ticks per frame, %.3f s, origin %d,%d\n", file.c_str(), k.nFrames, k.ticksPerFrame,
                seconds, k.originX, k.originY);

    // A set lists each tile once and in rising order, however many frames use it; ids of 0 or less
    // count as unused.
    std::set<int32_t> tiles;
    std::vector<std::string> triggers, sounds;
    for (int i = 0; i < k.nFrames; i++) {
        const FRAMEINFO& f = k.frames[i];
        for (const TILE_FRAME& l : f.layers)
            if (l.id > 0)
                tiles.insert(l.id);
        std::string inFrame = " in frame " + std::to_string(i + 1);
        if (f.triggerId > 0)
            triggers.push_back("trigger " + std::to_string(f.triggerId) + inFrame);
        if (f.sound.id > 0) {
            std::string s = "sound " + std::to_string(f.sound.id) + inFrame;
            // A range of 0 goes unmentioned here, while the JSON writes it as a number.
            if (f.sound.range)
                s += " with random range " + std::to_string(f.sound.range);
            sounds.push_back(s);
        }
    }
    std::vector<int> tileNumbers(tiles.begin(), tiles.end());
    // "none", or the count and the list: "2 (trigger 5 in frame 2, ...)".
    auto counted = [](size_t n, const std::string& list) {
        return n == 0 ? std::string("none") : std::to_string(n) + " (" + list + ")";
    };
    std::printf("tiles used: %s\n", counted(tiles.size(), joined(tileNumbers, " ")).c_str());
    std::printf("triggers: %s\n", counted(triggers.size(), joined(triggers, ", ")).c_str());
    std::printf("sounds: %s\n", counted(sounds.size(), joined(sounds, ", ")).c_str());

    // Runs of frames that use the same layers share one line.
    std::printf("layers in use:\n");
    // i moves by whole runs: if frames 1 to 3 use layers 1 and 2 and frame 4 uses none, the lines
    // are "frame 1-3: 1 2" and "frame 4: none".
    for (int i = 0; i < k.nFrames;) {
        std::vector<int> used = layersInUse(k.frames[i]);
        int last = i;
        // Each frame is compared with the first of the run; last stays inclusive and zero-based
        // until it is printed.
        while (last + 1 < k.nFrames && layersInUse(k.frames[last + 1]) == used)
            last++;
        std::printf("  frame %s: %s\n", frameSpan(i + 1, last + 1).c_str(),
                    used.empty() ? "none" : joined(used, " ").c_str());
        i = last + 1;
    }
}

// Builds one document and prints it at the end; ordered_json keeps the fields in the order in
// which they are set here.
void printJson(const std::string& file, const KAF& k)
{
    nlohmann::ordered_json j;
    j["file"] = file;
    j["frames"] = k.nFrames;
    j["ticksPerFrame"] = k.ticksPerFrame;
    j["ticks"] = int64_t(k.nFrames) * k.ticksPerFrame;
    j["seconds"] = double(int64_t(k.nFrames) * k.ticksPerFrame) / kTicksPerSecond;
    j["originX"] = k.originX;
    j["originY"] = k.originY;
    std::set<int32_t> tiles;
    // Made as arrays from the start, so that an animation without triggers or sounds shows []
    // rather than null.
    nlohmann::ordered_json triggers = nlohmann::ordered_json::array();
    nlohmann::ordered_json sounds = nlohmann::ordered_json::array();
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (int i = 0; i < k.nFrames; i++) {
        const FRAMEINFO& f = k.frames[i];
        for (const TILE_FRAME& l : f.layers)
            if (l.id > 0)
                tiles.insert(l.id);
        if (f.triggerId > 0)
            triggers.push_back({{"frame", i + 1}, {"trigger", f.triggerId}});
        if (f.sound.id > 0)
            sounds.push_back({{"frame", i + 1},
                              {"id", f.sound.id},
                              {"range", f.sound.range},
                              {"priority", f.sound.priority},
                              {"mute", f.sound.mute}});
        // Every frame adds an entry, empty or not, so position i belongs to frame i + 1; triggers
        // and sounds carry their frame number instead, as they list only the frames that have one.
        layers.push_back(layersInUse(f));
    }
    j["tiles"] = tiles;
    j["triggers"] = triggers;
    j["sounds"] = sounds;
    j["layersInUse"] = layers;
    std::printf("%s\n", j.dump(2).c_str());
}

}  // namespace

int commandInfo(const std::string& file, bool json)
{
    KafFile kaf;
    std::string error;
    if (!readKafFile(file, &kaf, &error)) {
        reportError(file, error);
        return kExitProblem;
    }
    // Such a file loads without an error but as an empty record, so without this test the summary
    // would show an animation of no frames.
    if (kaf.otherVersion) {
        char text[128];
        std::snprintf(text, sizeof text, "format version %04Xh, which the editor opens as an empty animation",
                      kaf.version);
        reportError(file, text);
        return kExitProblem;
    }
    if (json)
        printJson(file, *kaf.record);
    else
        printText(file, *kaf.record);
    return 0;
}
