// dump and build: animation files to their JSON form and back.
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "anim/kaf.h"
#include "kaftool/commands.h"
#include "kaftool/files.h"
#include "kaftool/kafjson.h"
#include "kaftool/report.h"

namespace {

// Far more than the JSON form of the longest animation.
constexpr size_t kMaxJsonBytes = size_t(64) << 20;

// IN.json gives IN.KAF.
std::string kafNameFor(const std::string& json)
{
    size_t slash = json.rfind('/');
    size_t dot = json.rfind('.');
    // The dot counts only when it lies in the last path component. "a.b/walk.json" has its last
    // dot at 8, past the slash at 3, and gives "a.b/walk.KAF"; "a.b/walk" has its only dot at 1,
    // before the slash, so nothing is cut and it also gives "a.b/walk.KAF".
    std::string base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? json.substr(0, dot) : json;
    return base + ".KAF";
}

// The duration is kept as the JSON gives it, so that build(dump(x)) is x;
// one that is not frames x ticks per frame (which the editor saves) is worth
// a warning.
void warnOfDuration(const std::string& in, const std::vector<uint8_t>& image)
{
    if (image.size() < size_t(kKafHeaderSize) || image[5] != 2)
        return;
    KAF header;
    std::memcpy(static_cast<void*>(&header), image.data(), kKafHeaderSize);
    int64_t length = kafLength(header.nFrames, header.ticksPerFrame);
    if (header.duration == length)
        return;
    char text[200];
    std::snprintf(text, sizeof text,
                  "warning: duration %d is not %d frames x %d ticks per frame = %lld; kept as given (the editor "
                  "saves %lld)",
                  header.duration, header.nFrames, header.ticksPerFrame, (long long)length, (long long)length);
    reportError(in, text);
}

}  // namespace

int commandDump(const std::string& file, const std::string& out)
{
    KafFile kaf;
    std::string error;
    // Reading comes first, so a file that is refused leaves out untouched.
    if (!readKafFile(file, &kaf, &error)) {
        reportError(file, error);
        return kExitProblem;
    }
    std::string text = kafToJson(kaf.image).dump(2) + "\n";
    if (!writeWholeFile(out, std::vector<uint8_t>(text.begin(), text.end()), &error)) {
        reportError(out, error);
        return kExitProblem;
    }
    return 0;
}

int commandBuild(const std::string& in, const std::string& out)
{
    std::vector<uint8_t> text;
    std::string error;
    bool tooLarge = false;
    if (!readWholeFile(in, kMaxJsonBytes, &text, &error, &tooLarge)) {
        reportError(in, tooLarge ? "is too long for the JSON form of an animation" : "cannot be read: " + error);
        return kExitProblem;
    }
    nlohmann::json doc;
    if (!kafParseJson(text.data(), text.size(), &doc, &error)) {
        reportError(in, error);
        return kExitProblem;
    }
    std::vector<uint8_t> image;
    std::vector<std::string> problems;
    if (!kafFromJson(doc, &image, &problems)) {
        for (const std::string& problem : problems)
            reportError(in, problem);
        return kExitProblem;
    }
    warnOfDuration(in, image);
    std::string target = out.empty() ? (in == "-" ? "-" : kafNameFor(in)) : out;
    if (!writeWholeFile(target, image, &error)) {
        reportError(target, error);
        return kExitProblem;
    }
    return 0;
}
