// The two text screens. Nothing shows them: start-up's lines reach the user
// through platTextEcho, and the monochrome screen (the debug monitor) can be
// mirrored to a file named by the environment variable KAF_MONO_FILE.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

constexpr uint16_t kBlankCell = 0x0720;  // a space in light grey on black

struct TextScreens {
    uint16_t color[kPlatTextRows * kPlatTextCols];
    uint16_t mono[kPlatTextRows * kPlatTextCols];
    bool echo = true;
    TextScreens()
    {
        for (uint16_t& cell : color)
            cell = kBlankCell;
        for (uint16_t& cell : mono)
            cell = kBlankCell;
    }
};

TextScreens screens;

}  // namespace

uint16_t* platColorText()
{
    return screens.color;
}
uint16_t* platMonoText()
{
    return screens.mono;
}

void platSetTextEcho(bool on)
{
    screens.echo = on;
}

void platTextEcho(const char* line)
{
    if (!screens.echo)
        return;
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void platMonoChanged()
{
    const char* file = std::getenv("KAF_MONO_FILE");
    if (!file || !*file)
        return;
    // Written beside the target and renamed over it, so a reader never sees
    // half a screen.
    std::string temp = std::string(file) + ".new";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out)
        return;
    char row[kPlatTextCols + 1];
    for (int r = 0; r < kPlatTextRows; r++) {
        for (int c = 0; c < kPlatTextCols; c++) {
            char ch = static_cast<char>(screens.mono[r * kPlatTextCols + c] & 0xFF);
            row[c] = ch == 0 ? ' ' : ch;
        }
        row[kPlatTextCols] = '\n';
        std::fwrite(row, 1, sizeof row, out);
    }
    bool ok = std::fclose(out) == 0;
    if (ok)
        std::rename(temp.c_str(), file);
    else
        std::remove(temp.c_str());
}
