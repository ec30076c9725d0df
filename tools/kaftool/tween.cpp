// tween: the frames between two key frames rebuilt from the keys, as the
// editor's tween does (the same code, src/anim/tween.h), into a new file.
#include "anim/tween.h"

#include <cstdio>
#include <cstring>

#include "kaftool/commands.h"
#include "kaftool/files.h"
#include "kaftool/frame_range.h"
#include "kaftool/report.h"

namespace {

// Adds a plain "s" for every count but 1, zero included: "0 frames", "1 frame", "2 layers". A word
// with an irregular plural would come out wrong.
std::string plural(int n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// The work is done in memory and the output is written last, so each refusal before that returns
// without having touched command.out.
int commandTween(const TweenCommand& command)
{
    KafFile kaf;
    std::string error;
    if (!readKafFile(command.file, &kaf, &error)) {
        reportError(command.file, error);
        return kExitProblem;
    }
    const KAF& k = *kaf.record;
    // A file of another version counts as having 0 frames here, whatever its nFrames field holds,
    // and the message says so too.
    if (kaf.otherVersion || k.nFrames < kTweenMinFrames) {
        reportError(command.file, "has " + plural(kaf.otherVersion ? 0 : k.nFrames, "frame") +
                                      "; a tween needs at least " + std::to_string(kTweenMinFrames));
        return kExitProblem;
    }
    FrameRange range;
    if (!parseFrameRange("--frames", command.frames, k.nFrames, &range, &error)) {
        reportError("", error);
        return kExitProblem;
    }
    TweenOptions options = command.options;
    // Overwrites any ease already in command.options; a word other than these three, or none,
    // gives Linear.
    options.ease = command.ease == "in"      ? TweenEase::In
                   : command.ease == "out"   ? TweenEase::Out
                   : command.ease == "inout" ? TweenEase::InOut
                                             : TweenEase::Linear;
    TweenResult result;
    // Every refusal returns, so the code below runs only with a result filled in for the whole
    // range.
    switch (tweenFrames(k, range.first, range.last, options, &result)) {
    case TweenRefusal::None: break;
    case TweenRefusal::TooFewFrames:
        reportError("", "--frames " + command.frames + " has no frame between its keys; a tween needs at least " +
                            std::to_string(kTweenMinFrames) + " frames");
        return kExitProblem;
    case TweenRefusal::OutsideAnimation:
    case TweenRefusal::TurnsOutOfRange:
        reportError("", "--frames " + command.frames + " or --turns cannot be tweened");
        return kExitProblem;
    }
    // Only the in-betweens' bytes change: the header, the keys and any bytes
    // after the last frame stay as the file has them.
    std::vector<uint8_t> image = kaf.image;
    for (size_t i = 0; i < result.frames.size(); i++) {
        // result.frames starts at the frame after the first key, hence the + 1: with range.first
        // 2, i = 0 lands on frame index 3, three FRAMEINFOs past the header.
        size_t offset = size_t(kKafHeaderSize) + (size_t(range.first) + 1 + i) * sizeof(FRAMEINFO);
        std::memcpy(image.data() + offset, &result.frames[i], sizeof(FRAMEINFO));
    }
    if (!writeWholeFile(command.out, image, &error)) {
        reportError(command.out, error);
        return kExitProblem;
    }
    // Range indexes count from 0 and are printed from 1: 2 to 6 reads "frames 3-7".
    if (command.out != "-")
        std::printf("%s: tween of frames %d-%d: %s and %s changed\n", command.out.c_str(), range.first + 1,
                    range.last + 1, plural(result.framesChanged, "frame").c_str(),
                    plural(result.layersChanged, "layer").c_str());
    return 0;
}
