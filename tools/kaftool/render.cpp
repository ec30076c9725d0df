// render: frames drawn as the editor's view draws them, to PNG files, one
// sprite sheet with its JSON layout, or an animated GIF.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "anim/kaf.h"
#include "config/config.h"
#include "engine/engine.h"
#include "kaftool/commands.h"
#include "kaftool/files.h"
#include "kaftool/frame_range.h"
#include "kaftool/gifwriter.h"
#include "kaftool/report.h"
#include "platform/png_writer.h"
#include "screen/screen.h"
#include "services/gameclock.h"
#include "view/view.h"

namespace {

// The picture scaled by whole numbers, nearest neighbour.
std::vector<uint8_t> scaled(const ViewPicture& picture, int scale)
{
    // A pixel is one byte, a palette index, so memset can widen it. Each source row is widened
    // once and then copied scale - 1 times below itself: at scale 3, pixel 2 of row 1 fills bytes
    // 6 to 8 of output rows 3, 4 and 5.
    if (scale == 1)
        return picture.pixels;
    int w = picture.width * scale;
    std::vector<uint8_t> out(size_t(w) * picture.height * scale);
    for (int y = 0; y < picture.height; y++) {
        uint8_t* row = out.data() + size_t(y) * scale * w;
        const uint8_t* in = picture.pixels.data() + size_t(y) * picture.width;
        for (int x = 0; x < picture.width; x++)
            std::memset(row + x * scale, in[x], scale);
        for (int k = 1; k < scale; k++)
            std::memcpy(row + size_t(k) * w, row, w);
    }
    return out;
}

// The preview's time text, as it shows at the frame's first tick: seconds,
// 120ths and the ticks per frame in the top right corner.
void drawViewText(ViewPicture* picture, int32_t tick, int ticksPerFrame, bool hires)
{
    char text[64];
    // Tick 150 at 5 ticks per frame reads " 1:030  TPF= 5": one whole second and 30 of 120 parts.
    std::snprintf(text, sizeof text, "%2d:%03d  TPF=%2d", tick / 120, tick % 120, ticksPerFrame);
    // printext256 takes no buffer, so the picture must be made the drawing target first. The two
    // positions below are the same spot on both screens, the larger one having twice the
    // coordinates.
    engineDrawInto(picture->pixels.data(), picture->width, picture->height);
    if (hires)
        printext256(512, 8, gStdColor[11], -1, text, 0);
    else
        printext256(256, 4, gStdColor[11], -1, text, 1);
}

std::string baseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder is cut off first, so a dot in a folder name does not count. Only the last extension
// goes: "old.d/WALK.2.KAF" gives "WALK.2".
std::string stem(const std::string& path)
{
    std::string name = baseName(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// path as kaftool opens it, shown as the user named it.
bool writeOut(const std::string& path, const std::string& shown, const std::vector<uint8_t>& bytes)
{
    std::string error;
    if (!writeWholeFile(path, bytes, &error)) {
        reportError(shown, error);
        return false;
    }
    return true;
}

bool encodePng(const std::string& shown, int w, int h, const std::vector<uint8_t>& pixels, int level,
               std::vector<uint8_t>* png)
{
    if (!platEncodePng(w, h, pixels.data(), dataScreenPalette(), png, level)) {
        reportError(shown, "cannot be made");
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const std::string& shown, int w, int h, const std::vector<uint8_t>& pixels,
              int level)
{
    std::vector<uint8_t> png;
    return encodePng(shown, w, h, pixels, level, &png) && writeOut(path, shown, png);
}

bool reportSystemError(const std::string& shown, const char* what)
{
    reportError(shown, std::string(what) + ": " + std::strerror(errno));
    return false;
}

// One file of a frame set: written beside its name, then renamed into it, so
// that the name holds a whole file or none. It is not flushed to the disk on
// its own: flushFrameSet does that once for the whole set.
bool writeFrameFile(const std::string& folder, const std::string& name, const std::string& shown,
                    const std::vector<uint8_t>& bytes)
{
    const std::string path = folder + "/" + name, temporary = folder + "/." + name + ".partial";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return reportSystemError(shown, "cannot be written");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    const int writeErrno = errno;
    const bool written = done == bytes.size();
    if (close(fd) != 0 || !written) {
        if (!written)
            errno = writeErrno;
        const int saved = errno;
        unlink(temporary.c_str());
        errno = saved;
        return reportSystemError(shown, "cannot be written");
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        unlink(temporary.c_str());
        errno = saved;
        return reportSystemError(shown, "cannot be written");
    }
    return true;
}

// Every frame of the set onto the disk at once: the file system that holds
// the folder flushed (the frames' contents and their names), then the folder.
bool flushFrameSet(const std::string& folder, const std::string& shown)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return reportSystemError(shown, "cannot be flushed to the disk");
    const bool ok = syncfs(fd) == 0 && fsync(fd) == 0;
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok || reportSystemError(shown, "cannot be flushed to the disk");
}

}  // namespace

int commandRender(const RenderOptions& given)
{
    const RenderOptions& o = given;
    KafFile kaf;
    std::string error;
    if (!readKafFile(o.file, &kaf, &error)) {
        reportError(given.file, error);
        return kExitProblem;
    }
    KAF& k = *kaf.record;
    if (k.nFrames == 0 || kaf.otherVersion) {
        reportError(given.file, "has no frames to render");
        return kExitProblem;
    }
    FrameRange range;
    if (!parseFrameRange("--frames", o.frames, k.nFrames, &range, &error)) {
        reportError("", error);
        return kExitProblem;
    }

    openDataFolder(o.data, false);
    ViewScene scene;
    scene.shade = o.shadeGiven ? o.shade : gShade;
    scene.backgroundPlu = gBackgroundPlu;
    if (o.background >= 0) {
        char picture[600];
        std::snprintf(picture, sizeof picture, "%s%02d.PCX", gBackground, o.background);
        reportSetFile(picture);
        if (gBackground[0] == '\0' || !viewLoadBackground(picture)) {
            reportError(picture, "the background picture cannot be read");
            return kExitProblem;
        }
        scene.background = true;
    }
    reportSetFile(given.file);

    ViewPicture picture;
    if (o.hires) {
        picture.width = 640;
        picture.height = 400;
    }
    const int count = range.last - range.first + 1;
    const int w = picture.width * o.scale, h = picture.height * o.scale;
    const std::vector<int> delays =
        frameDelays(count, k.ticksPerFrame, o.gif.empty() ? 1000 : 100);  // ms for sheets, 1/100 s for GIFs
    auto draw = [&](int frame) {
        // Animated tiles show the picture of the frame's first tick, counted
        // from the start of the animation, as a playback from the start would.
        gFrameClock = int32_t(int64_t(frame) * k.ticksPerFrame);
        viewDrawFrameOffscreen(k, frame, scene, &picture);
        if (!o.loopOnly)
            drawViewText(&picture, int32_t(int64_t(frame) * k.ticksPerFrame), k.ticksPerFrame, o.hires);
        return scaled(picture, o.scale);
    };
    Progress progress("render " + baseName(o.file), count);

    if (!o.pngDir.empty()) {
        if (mkdir(o.pngDir.c_str(), 0777) != 0 && errno != EEXIST) {
            reportError(given.pngDir, std::string("cannot be made: ") + std::strerror(errno));
            return kExitProblem;
        }
        // A frame set is whole or the run fails: the frames written so far
        // are left, and the message says which frame failed.
        std::vector<uint8_t> png;
        for (int i = range.first; i <= range.last; i++, progress.step()) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d.png", i + 1);
            const std::string name = stem(o.file) + number, shown = given.pngDir + "/" + name;
            if (!encodePng(shown, w, h, draw(i), o.compression, &png) || !writeFrameFile(o.pngDir, name, shown, png))
                return kExitProblem;
        }
        return flushFrameSet(o.pngDir, given.pngDir) ? 0 : kExitProblem;
    }

    if (!o.gif.empty()) {
        GifWriter gif(w, h, dataScreenPalette(), true);
        for (int i = range.first; i <= range.last; i++, progress.step())
            gif.addFrame(draw(i).data(), delays[i - range.first]);
        std::vector<uint8_t> bytes;
        if (!gif.finish(&bytes, &error)) {
            reportError(given.gif, error);
            return kExitProblem;
        }
        return writeOut(o.gif, given.gif, bytes) ? 0 : kExitProblem;
    }

    // The sheet: frames left to right, then top to bottom, in a grid about
    // as wide as it is high.
    int columns = 1;
    while (columns * columns < count)
        columns++;
    int rows = (count + columns - 1) / columns;
    int64_t sheetW = int64_t(columns) * w, sheetH = int64_t(rows) * h;
    if (sheetW * sheetH > (int64_t(1) << 31)) {
        reportError(given.sheet, "would be larger than 2 GB; use --frames or a smaller --scale");
        return kExitProblem;
    }
    std::vector<uint8_t> sheet(size_t(sheetW * sheetH));
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    for (int n = 0; n < count; n++, progress.step()) {
        std::vector<uint8_t> pixels = draw(range.first + n);
        int x = (n % columns) * w, y = (n / columns) * h;
        for (int row = 0; row < h; row++)
            std::memcpy(sheet.data() + size_t(y + row) * sheetW + x, pixels.data() + size_t(row) * w, w);
        nlohmann::ordered_json entry;
        entry["filename"] = stem(o.file) + " " + std::to_string(range.first + n + 1);
        entry["frame"] = {{"x", x}, {"y", y}, {"w", w}, {"h", h}};
        entry["rotated"] = false;
        entry["trimmed"] = false;
        entry["spriteSourceSize"] = {{"x", 0}, {"y", 0}, {"w", w}, {"h", h}};
        entry["sourceSize"] = {{"w", w}, {"h", h}};
        entry["duration"] = delays[n];
        const FRAMEINFO& info = k.frames[range.first + n];
        entry["trigger"] = info.triggerId;
        entry["sound"] = {{"id", info.sound.id},
                          {"range", info.sound.range},
                          {"priority", info.sound.priority},
                          {"mute", info.sound.mute}};
        frames.push_back(entry);
    }
    if (!writePng(o.sheet, given.sheet, int(sheetW), int(sheetH), sheet, o.compression))
        return kExitProblem;
    if (!o.sheetJson.empty()) {
        nlohmann::ordered_json layout;
        layout["frames"] = frames;
        layout["meta"] = {
            {"app", "kaftool"},
            {"version", "1.0"},
            {"image", baseName(o.sheet)},
            {"format", "I8"},
            {"size", {{"w", sheetW}, {"h", sheetH}}},
            {"scale", std::to_string(o.scale)},
            {"frameTags", {{{"name", stem(o.file)}, {"from", 0}, {"to", count - 1}, {"direction", "forward"}}}}};
        std::string text = layout.dump(2) + "\n";
        if (!writeOut(o.sheetJson, given.sheetJson, std::vector<uint8_t>(text.begin(), text.end())))
            return kExitProblem;
    }
    return 0;
}
