// A 16-bit stereo PCM WAV file written as the audio is mixed. The header's
// sizes are fixed up at close; the samples are flushed as they are written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
public:
    ~WavWriter() { close(); }
    bool open(const std::string& file, int rate);
    void write(const int16_t* stereo, int frames);
    void close();
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    int rate_ = 0;
    uint64_t dataBytes_ = 0;
};
