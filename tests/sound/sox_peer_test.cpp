// The mixer against a reference resampler: a tonal sample played once at full
// volume, centred, at the rate of each rate code, compared with the same bytes
// resampled by sox to the device's rate.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sound/sound.h"
#include "sound_fixture.h"

// The same generated bytes go down two paths, and the test asks that both outputs have nearly the
// same shape. tonalSample makes the bytes; soxResample writes them to a scratch folder, has a sox
// child process convert them and reads the result back, while FX_PlayRaw and renderFrames take
// them through the mixer. The fixture must have made the folder before soxResample runs, and
// FX_Init must come before playing. The two raw files are written again for each rate code.
extern char** environ;

namespace {

// A sum of two tones, 8-bit unsigned, a quarter of a second long.
std::vector<uint8_t> tonalSample(int32_t rate)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(rate / 4));
    for (size_t i = 0; i < bytes.size(); i++) {
        double t = static_cast<double>(i) / rate;
        // The amplitudes add up to at most 100, so the sum stays within 28..228 and fits a byte
        // without clamping.
        double v = 60 * std::sin(2 * M_PI * 440 * t) + 40 * std::sin(2 * M_PI * 1250 * t);
        bytes[i] = static_cast<uint8_t>(std::lround(128 + v));
    }
    return bytes;
}

// Runs sox with a fixed argument vector (no shell); its exit status.
int runSox(const std::vector<std::string>& args)
{
    // The pointers lead into the strings of args, which outlive the child's start; posix_spawnp
    // takes char* but does not write through them.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The argument vector must end with a null pointer, or posix_spawnp would read past it.
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A sox ended by a signal has no exit status and counts as -1, like a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<int16_t> soxResample(const std::vector<uint8_t>& bytes, int32_t rate, int32_t deviceRate,
                                 const std::string& dir)
{
    std::string in = dir + "/in.raw", out = dir + "/out.raw";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before sox opens it.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    int status =
        runSox({"sox", "-V1", "-t", "raw", "-r", std::to_string(rate),       "-e", "unsigned-integer", "-b", "8",  "-c",
                "1",   in,    "-t", "raw", "-r", std::to_string(deviceRate), "-e", "signed-integer",   "-b", "16", "-c",
                "1",   out});
    EXPECT_EQ(status, 0) << "sox must be installed (scripts/deps.sh)";
    std::ifstream file(out, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

// Pearson correlation over from..to-1. Gain and constant offset cancel out, so it compares the
// shape of the signals and not their level. Both ranges must vary, since a constant one makes the
// divisor zero.
double correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t from, size_t to)
{
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    double n = static_cast<double>(to - from);
    for (size_t i = from; i < to; i++) {
        sa += a[i];
        sb += b[i];
        saa += static_cast<double>(a[i]) * a[i];
        sbb += static_cast<double>(b[i]) * b[i];
        sab += static_cast<double>(a[i]) * b[i];
    }
    // This is n times the covariance; both variances below carry the same factor, so it cancels in
    // the quotient.
    double cov = sab - sa * sb / n;
    return cov / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
}

class SoxPeerTest : public HeadlessAudioTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        HeadlessAudioTest::SetUp();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/kaf-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        HeadlessAudioTest::TearDown();
    }
    std::string dir;
};

TEST_P(SoxPeerTest, EveryRateCodeMatchesTheReferenceResampling)
{
    const int32_t deviceRate = GetParam();
    ASSERT_EQ(FX_Init(1, 8, 2, 16, deviceRate), FX_Ok);
    FX_SetVolume(255);
    for (int32_t code = 0; code <= 12; code++) {
        int32_t rate = sndGetRate(code);
        std::vector<uint8_t> bytes = tonalSample(rate);
        std::vector<int16_t> reference = soxResample(bytes, rate, deviceRate, dir);
        ASSERT_GT(FX_PlayRaw(bytes.data(), static_cast<uint32_t>(bytes.size()), rate, 255, 255, 255, 255, 0), 0);
        // The sample's length in device frames plus 64 to run past its end. At 11025 Hz on a 44100
        // Hz device, 2756 bytes give 11024 + 64 = 11088 frames.
        size_t frames = bytes.size() * deviceRate / rate + 64;
        std::vector<int16_t> stereo = renderFrames(static_cast<int>(frames));
        std::vector<int16_t> left = leftOf(stereo);
        for (size_t i = 0; i < left.size(); i++)
            ASSERT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "centred: both sides alike";
        size_t n = std::min(left.size(), reference.size());
        // Besides asking for enough signal to judge, this keeps the unsigned n - 64 below from
        // wrapping.
        ASSERT_GT(n, 1000u);
        // Leave out the edges, where a filtering resampler rings.
        double r = correlation(left, reference, 64, n - 64);
        EXPECT_GE(r, 0.99) << "rate code " << code << " (" << rate << " Hz) at " << deviceRate;
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceRates, SoxPeerTest, ::testing::Values(22050, 44100, 48000));

}  // namespace
