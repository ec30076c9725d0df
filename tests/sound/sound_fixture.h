// Shared pieces of the sound tests: the headless platform, whose audio
// output is pulled by the test itself, and recorded end-of-voice callbacks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "sound/fx_library.h"
#include "sound/mix_output.h"

// Frames of interleaved stereo pulled from the shared output.
inline std::vector<int16_t> renderFrames(int frames)
{
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    mixOutputRender(out.data(), frames);
    return out;
}

inline std::vector<int16_t> leftOf(const std::vector<int16_t>& stereo)
{
    std::vector<int16_t> left;
    for (size_t i = 0; i < stereo.size(); i += 2)
        left.push_back(stereo[i]);
    return left;
}

// The headless platform for each test; effects devices are the test's own.
class HeadlessAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        ASSERT_TRUE(platInit(options));
    }
    void TearDown() override
    {
        FX_Shutdown();
        platShutdown();
    }
};
