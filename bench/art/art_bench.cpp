// Importing pictures into the game's palette against ImageMagick's
// "convert SRC -remap PALETTE.png", undithered and with Floyd-Steinberg, on
// the same 256 generated true-colour pictures of 64 x 64. Both read the PNG
// files and write their results as PNG files. Goal: the import's mean colour
// error (OKLab x 100, over every pixel) no larger than ImageMagick's for the
// same dithering, and at least 2 times faster.
//   build/bench/art/bench_art
// Measure a Release build. Needs /usr/bin/convert.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "art/import.h"
#include "mkdemo/palette.h"

namespace {

namespace fs = std::filesystem;
// The gradient in picture() divides by 126, which is 2 * (kSide - 1), so a new kSide needs a new
// divisor there as well.
constexpr int kPictures = 256, kSide = 64;

// A file that can't be opened gives an empty vector, not an error; it is left to the decoder that
// gets the bytes to reject them.
std::vector<uint8_t> readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read back at once.
void writeBytes(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    std::ofstream(p, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// Smooth gradients, a disc and some noise: what drawings and renders hold.
std::vector<uint8_t> picture(int n)
{
    // The seed depends on n alone, so each run draws the same pictures and figures from different
    // runs can be compared.
    uint32_t seed = 2654435761u * (uint32_t)(n + 1);
    // Only the top 8 bits are handed out (0 to 255), since the low bits of a generator modulo 2^32
    // repeat after short periods.
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    // Declarators are evaluated from left to right, so the order of the draws is fixed; as
    // arguments of one call it would not be.
    const int r0 = (int)next(), g0 = (int)next(), b0 = (int)next(), r1 = (int)next(), g1 = (int)next(),
              b1 = (int)next();
    // The radius is 8 to 27 and the centre can be any pixel, so the disc may be cut off by the
    // picture's edge.
    const int cx = (int)(next() % kSide), cy = (int)(next() % kSide), radius = 8 + (int)(next() % 20);
    const int dr = (int)next(), dg = (int)next(), db = (int)next();
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kSide; y++)
        for (int x = 0; x < kSide; x++) {
            const int t = x + y;  // 0 .. 126
            // The blend runs from the first colour at t = 0 to the second at t = 126: with r0 =
            // 200 and r1 = 74, t = 63 gives 200 - 126 * 63 / 126 = 137.
            int r = r0 + (r1 - r0) * t / 126, g = g0 + (g1 - g0) * t / 126, b = b0 + (b1 - b0) * t / 126;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius) {
                r = (r + dr) / 2;
                g = (g + dg) / 2;
                b = (b + db) / 2;
            }
            // One value from -8 to 8 is shared by the three channels, so the noise changes
            // brightness far more than hue.
            const int noise = (int)(next() % 17) - 8;
            // The clamp must come before the cast: 250 + 8 = 258 would otherwise wrap round to 2.
            for (int v : {r + noise, g + noise, b + noise})
                rgba.push_back((uint8_t)std::clamp(v, 0, 255));
            rgba.push_back(255);
        }
    return rgba;
}

// Both lists must hold the same pictures in the same order and sizes, as result is indexed by
// source's bounds. Each pixel weighs the same, and no pixels at all give 0.
double meanError(const std::vector<art::Picture>& source, const std::vector<art::Picture>& result)
{
    double sum = 0;
    size_t n = 0;
    for (size_t k = 0; k < source.size(); k++)
        for (size_t i = 0; i < source[k].rgb.size(); i++) {
            sum += art::labDistance(art::rgbToLab(source[k].rgb[i]), art::rgbToLab(result[k].rgb[i]));
            n++;
        }
    return n ? sum * 100 / (double)n : 0;
}

// Ends the whole program if the file can't be decoded, so callers need no check; only the first
// frame is used.
art::Picture readOne(const fs::path& p)
{
    const std::vector<uint8_t> bytes = readBytes(p);
    std::vector<art::Picture> frames;
    std::string error;
    if (!art::readPicture(bytes.data(), bytes.size(), &frames, &error)) {
        std::fprintf(stderr, "%s: %s\n", p.c_str(), error.c_str());
        std::exit(1);
    }
    return frames[0];
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main()
{
    const fs::path dir = fs::temp_directory_path() / ("kafart-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "src");
    const demo::Palette dp = demo::gamePalette();
    art::GamePalette pal;
    for (int i = 0; i < 256; i++)
        pal[(size_t)i] = {dp[(size_t)i].r, dp[(size_t)i].g, dp[(size_t)i].b};
    // ImageMagick gets colours 0 to 254, as the import uses them.
    std::vector<uint8_t> palRgba;
    // Entry 255 is left out, which makes the palette picture 255 pixels wide and one high.
    for (int i = 0; i < 255; i++)
        palRgba.insert(palRgba.end(), {pal[(size_t)i].r, pal[(size_t)i].g, pal[(size_t)i].b, 255});
    std::vector<uint8_t> png;
    art::encodeRgbaPng(255, 1, palRgba.data(), &png);
    writeBytes(dir / "palette.png", png);
    std::vector<art::Picture> sources;
    std::string inputs;
    for (int n = 0; n < kPictures; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "src/p%03d.png", n);
        art::encodeRgbaPng(kSide, kSide, picture(n).data(), &png);
        writeBytes(dir / name, png);
        // The source is read back from its PNG, so errors are measured against the pixels both
        // importers are given.
        sources.push_back(readOne(dir / name));
        // The names are relative to dir, which the command enters first, and their order decides
        // the numbers convert gives its results.
        inputs += std::string(" ") + name;
    }
    // Built once before the clock starts, so the import's time leaves out the matcher's set-up.
    const art::PaletteMatcher matcher(pal, demo::shadeTable(dp, 0));

    std::printf("%d pictures of %d x %d, OKLab error x 100 (mean over all pixels)\n", kPictures, kSide, kSide);
    std::printf("%-16s %12s %12s %10s %10s %8s  %s\n", "dither", "import err", "magick err", "import s", "magick s",
                "speed-up", "goal");
    bool allMet = true;
    for (int mode = 0; mode < 2; mode++) {
        const bool diffuse = mode == 1;
        const std::string tag = diffuse ? "diffuse" : "none";
        fs::create_directories(dir / ("kaf-" + tag));
        fs::create_directories(dir / ("im-" + tag));
        art::ImportOptions o;
        o.match.dither = diffuse ? art::Dither::Diffuse : art::Dither::None;
        // The timed loop includes reading, encoding and writing the files, because convert's time
        // includes them too.
        auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kPictures; n++) {
            char name[64];
            std::snprintf(name, sizeof name, "src/p%03d.png", n);
            const std::vector<uint8_t> bytes = readBytes(dir / name);
            std::vector<art::ImportedTile> tiles;
            std::string error;
            if (!art::importPicture(bytes.data(), bytes.size(), matcher, o, &tiles, &error)) {
                std::fprintf(stderr, "%s: %s\n", name, error.c_str());
                return 1;
            }
            const art::ArtTile& t = tiles[0].tile;
            art::encodeTilePng(t.width, t.height, art::tileRows(t).data(), pal, true, t.picanm, &png);
            std::snprintf(name, sizeof name, "kaf-%s/p%03d.png", tag.c_str(), n);
            writeBytes(dir / name, png);
        }
        const double ours = seconds(start);
        // One convert process takes all the pictures, so its start-up is paid once per mode; %03d
        // numbers the results from 000, matching the names read below.
        const std::string command = "cd " + dir.string() + " && convert" + inputs + " -dither " +
                                    (diffuse ? "FloydSteinberg" : "None") + " -remap palette.png im-" + tag +
                                    "/p%03d.png";
        start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "convert failed: %s\n", command.c_str());
            return 1;
        }
        const double theirs = seconds(start);
        // Results are decoded after both clocks have stopped, and by the same reader for both
        // sides.
        std::vector<art::Picture> oursOut, theirsOut;
        for (int n = 0; n < kPictures; n++) {
            char name[64];
            std::snprintf(name, sizeof name, "kaf-%s/p%03d.png", tag.c_str(), n);
            oursOut.push_back(readOne(dir / name));
            std::snprintf(name, sizeof name, "im-%s/p%03d.png", tag.c_str(), n);
            theirsOut.push_back(readOne(dir / name));
        }
        const double e1 = meanError(sources, oursOut), e2 = meanError(sources, theirsOut);
        // Ties pass: equal errors with 0.5 s against 1.0 s meet the goal.
        const bool met = e1 <= e2 && ours * 2 <= theirs;
        allMet = allMet && met;
        std::printf("%-16s %12.3f %12.3f %10.3f %10.3f %7.1fx  %s\n", diffuse ? "diffuse/FS" : "none/None", e1, e2,
                    ours, theirs, theirs / ours, met ? "met" : "MISSED");
    }
    fs::remove_all(dir);
    return allMet ? 0 : 1;
}
