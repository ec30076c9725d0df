/*
 * Streams 16-bit stereo samples to disk behind a 44-byte header. open writes that header with a
 * data size of zero, write appends samples and adds up their bytes in dataBytes_, and close goes
 * back to the start to rewrite the header with the total. Numbers are split into bytes by shifts,
 * so the output is little-endian on every host.
 */
#include "platform/wav_writer.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kHeaderBytes = 44;

void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// A four-letter chunk name, without the terminating zero of its string.
void putTag(uint8_t* p, const char (&tag)[5])
{
    std::copy_n(tag, 4, p);
}

// The RIFF header of a PCM file of dataBytes bytes (capped at what fits).
void header(uint8_t* h, int rate, uint64_t dataBytes)
{
    // The RIFF size is 36 + data, so the cap keeps that sum from wrapping past 32 bits.
    uint32_t data = dataBytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(dataBytes);
    putTag(h, "RIFF");
    put32(h + 4, 36 + data);
    putTag(h + 8, "WAVE");
    putTag(h + 12, "fmt ");
    put32(h + 16, 16);  // fmt chunk size
    put16(h + 20, 1);   // PCM
    put16(h + 22, 2);   // channels
    put32(h + 24, static_cast<uint32_t>(rate));
    put32(h + 28, static_cast<uint32_t>(rate) * 4);  // bytes per second
    put16(h + 32, 4);                                // bytes per frame
    put16(h + 34, 16);                               // bits per sample
    putTag(h + 36, "data");
    put32(h + 40, data);
}

}  // namespace

bool WavWriter::open(const std::string& file, int rate)
{
    // Finishes a file still open, while rate_ and dataBytes_ still describe it.
    close();
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_)
        return false;
    uint8_t h[kHeaderBytes];
    header(h, rate, 0);
    rate_ = rate;
    dataBytes_ = 0;
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
        close();
        return false;
    }
    std::fflush(file_);
    return true;
}

void WavWriter::write(const int16_t* stereo, int frames)
{
    if (!file_ || frames <= 0)
        return;
    // Holds 1024 frames of 4 bytes; longer input goes out in pieces, so 2500 frames take 1024,
    // 1024 and 452.
    uint8_t bytes[4096];
    int done = 0;
    while (done < frames) {
        int n = frames - done < 1024 ? frames - done : 1024;
        for (int i = 0; i < n * 2; i++)
            put16(bytes + i * 2, static_cast<uint16_t>(stereo[done * 2 + i]));
        // Counts what fwrite accepted, so a short write does not inflate the header's size.
        dataBytes_ += std::fwrite(bytes, 1, static_cast<size_t>(n) * 4, file_);
        done += n;
    }
    std::fflush(file_);
}

void WavWriter::close()
{
    if (!file_)
        return;
    uint8_t h[kHeaderBytes];
    header(h, rate_, dataBytes_);
    if (std::fseek(file_, 0, SEEK_SET) == 0)
        std::fwrite(h, 1, sizeof h, file_);
    std::fclose(file_);
    // Makes a repeated close, such as the destructor's, do nothing.
    file_ = nullptr;
}
