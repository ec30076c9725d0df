// The sdl backend: a real window, the computer's audio output, a ticker thread.
//
// Display: the 8-bit screen goes through the palette into a streaming texture
// (640 x 400 ARGB). The view (view_layout.h) says where it goes in the
// window's drawing area; the rest is black. A picture of a whole multiple of
// the screen is drawn from that texture with nearest-neighbour sampling. Any
// other size looks as if drawn in two steps, so that it stays sharp: nearest
// neighbour at the view's whole-number factors, then scaled linearly down
// onto the picture (straight from the screen texture when the factors are 1).
// No step goes through a picture larger than the window:
//   - SDL's software renderer: the processor computes the picture of the two
//     steps at once (sharp_scaler.h), straight into a streaming texture of
//     the picture's size, which is then copied as it is.
//   - a GPU renderer: the scaling stays on the GPU, through an intermediate
//     target texture at the whole-number factors; along an axis where that
//     would be larger than the window, at the factor rounded down instead
//     (then scaled linearly up). Without target textures, straight from the
//     screen texture.
// A frame that differs from the one shown only in some rows, in the same
// palette and window, updates only those rows of the screen texture; with
// the software renderer it also scales and sends only the window rows that
// show them (those the smooth step blends across the band's edges included,
// so that the window shows what a whole present would). A GPU renderer draws
// the whole picture from the texture again, on the GPU.
// Without a GPU (OpenGL on Mesa's software rasterizer) SDL's software
// renderer is taken instead, unless SDL_RENDER_DRIVER names one. The window
// is resizable and may go to desktop fullscreen.
//
// Keyboard: SDL scancodes (physical positions, so the US layout holds on any
// keyboard) become scan code set 1 bytes, with the E0h and E1h prefixes a PC
// keyboard sends; a held key repeats its make byte as a keyboard does. Ctrl
// with Pause is Break (E0h 46h). When the window loses focus, every key still
// down is released.
//
// Mouse: a click into the window captures the mouse (relative mode; the click
// itself is swallowed); from then on its motion goes into the driver's
// counters, scaled from window pixels to screen pixels through the view, and
// its buttons into the button bits. Pressing Ctrl and Alt together (either
// side of each) releases the mouse, as does the window losing focus. While
// the program asks for the absolute pointer, nothing is captured: the
// pointer's place and the buttons are passed on as they come. The wheel
// counts in every state. While the mouse is captured, the window title ends
// in " - Ctrl+Alt releases the mouse".
//
// Pacing: an unchanged frame is not presented again; such a flip waits for the
// next ticker tick (at most 1/120 s) so that an idle program does not spin a
// core. Changed frames are presented with vsync and are in any case paced to
// about 60 per second.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/real_ticker.h"
#include "platform/scancodes.h"
#include "platform/sharp_scaler.h"
#include "platform/view_layout.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kIdleWait = std::chrono::nanoseconds(1000000000 / 120);
constexpr auto kFrameInterval = std::chrono::milliseconds(16);
constexpr int kMinimumWindowWidth = 160, kMinimumWindowHeight = 100;

class SdlBackend final : public PlatformBackend {
public:
    bool init(const PlatOptions&) override
    {
        // SIGINT and SIGTERM are the program's (platSetEndHandler), not a
        // quit request to be asked about.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The software renderer shows its frames through the window system
        // itself, not through another renderer (an OpenGL one, which
        // without a GPU costs more than all the rest of a frame).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(0) != 0) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }

    void shutdown() override
    {
        tickerStop();
        audioClose();
        displayClose();
        SDL_Quit();
    }

    bool displayOpen(int width, int height, const PlatDisplaySettings& settings) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
            return false;
        }
        settings_ = settings;
        if (window_) {
            if (width == width_ && height == height_)
                return true;
            destroyTextures();
        } else if (!createWindow(width, height)) {
            return false;
        }
        texture_ = opaqueTexture(SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_)
            return fail("SDL texture");
        width_ = width;
        height_ = height;
        argb_.assign(static_cast<size_t>(width) * height, 0);
        wholeNext_ = true;
        return true;
    }

    void displayClose() override
    {
        setCapture(false);
        releaseAllKeys();
        platForgetPointer();
        destroyTextures();
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
    }

    void setDisplay(const PlatDisplaySettings& settings) override
    {
        PlatDisplaySettings before = settings_;
        settings_ = settings;
        if (!window_)
            return;
        if (settings.title != before.title)
            SDL_SetWindowTitle(window_, shownTitle().c_str());
        if (settings.fullscreen != before.fullscreen &&
            SDL_SetWindowFullscreen(window_, settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            std::fprintf(stderr, "SDL fullscreen: %s\n", SDL_GetError());
        exposed_ = true;
    }

    PlatView view() override
    {
        int w = 0, h = 0;
        if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
            return PlatView{};
        return platLayoutView(width_, height_, w, h, settings_.scaling, settings_.aspect);
    }

    bool mouseCaptured() override { return captured_; }

    void setAbsolutePointer(bool on) override
    {
        absolute_ = on;
        platForgetPointer();
        if (!on)
            return;
        setCapture(false);
        if (window_ && SDL_GetMouseFocus() == window_) {
            int x, y;
            SDL_GetMouseState(&x, &y);
            setPointer(x, y);
        }
    }

    void present(const PlatFrame& frame, const PlatChange& change) override
    {
        const bool whole = exposed_ || wholeNext_ || change.whole;
        if (!whole && !change.any()) {
            ticker_.waitForTick(kIdleWait);
            pumpEvents();
            return;
        }
        const SDL_Rect part =
            whole ? SDL_Rect{0, 0, width_, height_} : SDL_Rect{change.x, change.y, change.w, change.h};
        exposed_ = wholeNext_ = false;
        uint32_t lut[256];
        for (int i = 0; i < 256; i++) {
            const uint8_t* c = frame.palette + i * 3;
            lut[i] = 0xFF000000u | dac(c[0]) << 16 | dac(c[1]) << 8 | dac(c[2]);
        }
        for (int y = part.y; y < part.y + part.h; y++) {
            const size_t row = size_t(y) * width_;
            for (size_t i = row + part.x; i < row + part.x + part.w; i++)
                argb_[i] = lut[frame.pixels[i]];
        }
        SDL_UpdateTexture(texture_, &part, &argb_[size_t(part.y) * width_ + part.x], width_ * 4);
        std::this_thread::sleep_until(lastPresent_ + kFrameInterval);
        lastPresent_ = Clock::now();
        if (whole || !presentPart(part)) {
            draw();
            SDL_RenderPresent(renderer_);
        }
        pumpEvents();
    }

    void waitEvent(const PlatFrame& frame, int timeoutMs) override
    {
        const int timeout = std::max(timeoutMs, 0);
        SDL_Event event;
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
        else if (SDL_WaitEventTimeout(&event, timeout))
            handleEvent(event);
        pumpEvents();
        if (exposed_)
            present(frame, PlatChange{});
    }

    void waitRetrace() override
    {
        std::this_thread::sleep_until(lastRetrace_ + std::chrono::nanoseconds(1000000000 / 60));
        lastRetrace_ = Clock::now();
    }

    void pumpEvents() override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return;
        SDL_Event event;
        while (SDL_PollEvent(&event))
            handleEvent(event);
    }

    void tickerStart() override { ticker_.start(platCallTimerHandler); }
    void tickerSetRate(int ratePerSecond) override { ticker_.setRate(ratePerSecond); }
    void tickerStop() override { ticker_.stop(); }

    bool audioOpen(int rate, PlatMixCallback mix, void* user, int* obtainedRate, std::string* noDevice) override
    {
        audioClose();
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *noDevice = std::string("no audio device (") + SDL_GetError() + ")";
            return false;
        }
        mix_ = mix;
        mixUser_ = user;
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlBackend::audioCallback;
        want.userdata = this;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (audio_ == 0) {
            *noDevice = std::string("no audio device (") + SDL_GetError() + ")";
            return false;
        }
        if (obtainedRate)
            *obtainedRate = have.freq;
        SDL_PauseAudioDevice(audio_, 0);
        return true;
    }

    void audioClose() override
    {
        if (audio_ == 0)
            return;
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
    }

    void audioLock() override
    {
        if (audio_)
            SDL_LockAudioDevice(audio_);
    }
    void audioUnlock() override
    {
        if (audio_)
            SDL_UnlockAudioDevice(audio_);
    }

private:
    static uint32_t dac(uint8_t v) { return static_cast<uint32_t>(v << 2 | v >> 4); }

    static void audioCallback(void* userdata, Uint8* stream, int len)
    {
        auto* self = static_cast<SdlBackend*>(userdata);
        self->mix_(reinterpret_cast<int16_t*>(stream), len / 4, self->mixUser_);
    }

    bool fail(const char* what)
    {
        std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
        displayClose();
        return false;
    }

    bool createWindow(int width, int height)
    {
        int w = width, h = height;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            platOpeningWindowSize(width, height, settings_.scaling, settings_.aspect, usable.w, usable.h, &w, &h);
        Uint32 flags = SDL_WINDOW_RESIZABLE | (settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ =
            SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_)
            return fail("SDL window");
        SDL_SetWindowMinimumSize(window_, kMinimumWindowWidth, kMinimumWindowHeight);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && onSoftwareRasterizer()) {
            // No GPU: OpenGL would run on the processor, and far slower than
            // SDL's own software renderer for this work.
            SDL_DestroyRenderer(renderer_);
            renderer_ = SDL_CreateRenderer(window_, softwareDriverIndex(), 0);
        }
        if (!renderer_)
            return fail("SDL renderer");
        SDL_RendererInfo info;
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        SDL_StopTextInput();  // keys only: no text or input-method events
        return true;
    }

    // Whether the renderer is OpenGL on a rasterizer that runs on the
    // processor (Mesa's llvmpipe, softpipe or swrast): its context is
    // current once the renderer is made.
    bool onSoftwareRasterizer()
    {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
            return false;
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
        if (!name)
            return false;
        for (const char* rasterizer : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
            if (std::strstr(name, rasterizer))
                return true;
        return false;
    }

    static int softwareDriverIndex()
    {
        for (int i = 0; i < SDL_GetNumRenderDrivers(); i++) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0)
                return i;
        }
        return -1;
    }

    void destroyTextures()
    {
        if (texture_)
            SDL_DestroyTexture(texture_);
        if (scaled_)
            SDL_DestroyTexture(scaled_);
        if (picture_)
            SDL_DestroyTexture(picture_);
        texture_ = scaled_ = picture_ = nullptr;
        scaledWidth_ = scaledHeight_ = pictureWidth_ = pictureHeight_ = 0;
    }

    // An ARGB texture copied as it is, not blended: every pixel is opaque,
    // and the software renderer copies rows where it would blend pixels.
    SDL_Texture* opaqueTexture(int access, int w, int h)
    {
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, w, h);
        if (texture)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        return texture;
    }

    // The streaming texture of the picture's size that the software
    // renderer's scaling is computed into; null when it cannot be made.
    SDL_Texture* pictureTexture(int w, int h)
    {
        if (picture_ && w == pictureWidth_ && h == pictureHeight_)
            return picture_;
        if (picture_)
            SDL_DestroyTexture(picture_);
        picture_ = opaqueTexture(SDL_TEXTUREACCESS_STREAMING, w, h);
        pictureWidth_ = picture_ ? w : 0;
        pictureHeight_ = picture_ ? h : 0;
        if (picture_)
            SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
        return picture_;
    }

    // The two scaling steps on the processor into the picture texture.
    bool drawScaledOnProcessor(const PlatView& v, const SDL_Rect& picture)
    {
        SDL_Texture* target = pictureTexture(picture.w, picture.h);
        void* pixels = nullptr;
        int pitch = 0;
        if (!target || SDL_LockTexture(target, nullptr, &pixels, &pitch) != 0)
            return false;
        scaler_.prepare(width_, height_, picture.w, picture.h, v.factorX, v.factorY);
        scaler_.scale(argb_.data(), static_cast<uint8_t*>(pixels), pitch);
        SDL_UnlockTexture(target);
        SDL_RenderCopy(renderer_, target, nullptr, &picture);
        return true;
    }

    // The intermediate texture at the given size; null when the renderer
    // cannot draw into textures or has none that large.
    SDL_Texture* intermediate(int w, int h)
    {
        if (scaled_ && w == scaledWidth_ && h == scaledHeight_)
            return scaled_;
        if (scaled_)
            SDL_DestroyTexture(scaled_);
        scaled_ = nullptr;
        if (!SDL_RenderTargetSupported(renderer_))
            return nullptr;
        scaled_ = opaqueTexture(SDL_TEXTUREACCESS_TARGET, w, h);
        if (!scaled_)
            return nullptr;
        SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
        scaledWidth_ = w;
        scaledHeight_ = h;
        return scaled_;
    }

    // Shows the part of the screen whose colours are new in the screen
    // texture, in the window drawn as a whole before: with the software
    // renderer, whose drawing stays in the window between frames, only the
    // window pixels that show it are scaled and sent (at whole factors its
    // rectangle, else the whole rows it spans and the rows the smooth step
    // blends across their edges). False where that is not done (then the
    // whole frame is drawn).
    bool presentPart(const SDL_Rect& part)
    {
        const PlatView v = view();
        if (!software_ || !sameView(v, drawnView_))
            return false;
        const SDL_Rect picture{v.picture.x, v.picture.y, v.picture.w, v.picture.h};
        SDL_Rect shown{};
        if (v.picture.w == v.factorX * width_ && v.picture.h == v.factorY * height_) {
            // Whole factors: a screen pixel is factorX x factorY window pixels.
            shown = SDL_Rect{picture.x + part.x * v.factorX, picture.y + part.y * v.factorY, part.w * v.factorX,
                             part.h * v.factorY};
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
            SDL_RenderCopy(renderer_, texture_, &part, &shown);
        } else if (v.factorX != 1 || v.factorY != 1) {
            SDL_Texture* target = pictureTexture(picture.w, picture.h);
            int first = 0, end = 0;
            scaler_.prepare(width_, height_, picture.w, picture.h, v.factorX, v.factorY);
            scaler_.pictureRowsShowing(part.y, part.y + part.h - 1, &first, &end);
            if (first >= end)
                return true;
            const SDL_Rect rows{0, first, picture.w, end - first};
            void* pixels = nullptr;
            int pitch = 0;
            if (!target || SDL_LockTexture(target, &rows, &pixels, &pitch) != 0)
                return false;
            scaler_.scaleRows(argb_.data(), first, end, static_cast<uint8_t*>(pixels), pitch);
            SDL_UnlockTexture(target);
            shown = SDL_Rect{picture.x, picture.y + first, picture.w, end - first};
            SDL_RenderCopy(renderer_, target, &rows, &shown);
        } else {
            return false;  // SDL's own linear scaling, which blends across the whole picture
        }
        // The software renderer draws into the window's surface, which it
        // shows as a whole at SDL_RenderPresent; only the part is sent.
        SDL_RenderFlush(renderer_);
        return SDL_UpdateWindowSurfaceRects(window_, &shown, 1) == 0;
    }

    static bool sameView(const PlatView& a, const PlatView& b)
    {
        return a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight && a.windowWidth == b.windowWidth &&
               a.windowHeight == b.windowHeight && a.picture.x == b.picture.x && a.picture.y == b.picture.y &&
               a.picture.w == b.picture.w && a.picture.h == b.picture.h && a.factorX == b.factorX &&
               a.factorY == b.factorY;
    }

    // The screen texture onto the view's picture, the rest of the window black.
    void draw()
    {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        PlatView v = view();
        drawnView_ = v;
        if (v.picture.w <= 0 || v.picture.h <= 0)
            return;
        SDL_Rect picture{v.picture.x, v.picture.y, v.picture.w, v.picture.h};
        bool whole = v.picture.w == v.factorX * width_ && v.picture.h == v.factorY * height_;
        bool ones = v.factorX == 1 && v.factorY == 1;
        if (!whole && !ones && software_ && drawScaledOnProcessor(v, picture))
            return;
        // The intermediate no larger than the window: along an axis where
        // the whole factor would make it so, the factor rounded down.
        int factorX = v.factorX * width_ <= v.windowWidth ? v.factorX : std::max(1, v.picture.w / width_);
        int factorY = v.factorY * height_ <= v.windowHeight ? v.factorY : std::max(1, v.picture.h / height_);
        bool direct = whole || (factorX == 1 && factorY == 1);
        SDL_Texture* step = direct ? nullptr : intermediate(factorX * width_, factorY * height_);
        if (step) {
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
            SDL_SetRenderTarget(renderer_, step);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, step, nullptr, &picture);
            return;
        }
        SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
    }

    // Window coordinates (as SDL's mouse events give them) to pixels of the
    // drawing area, which differ on a high-density display.
    void toDrawingArea(int* x, int* y)
    {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww <= 0 || wh <= 0 || SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0 || (dw == ww && dh == wh))
            return;
        *x = static_cast<int>(int64_t{*x} * dw / ww);
        *y = static_cast<int>(int64_t{*y} * dh / wh);
    }

    void setPointer(int x, int y)
    {
        toDrawingArea(&x, &y);
        platSetPointer(x, y);
    }

    void addWheel(const SDL_MouseWheelEvent& wheel)
    {
        float steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.preciseY : wheel.preciseY;
        wheelCarry_ += steps;
        int whole = static_cast<int>(wheelCarry_);  // smooth wheels send fractions of a step
        wheelCarry_ -= static_cast<float>(whole);
        platAddMouseWheel(whole);
    }

    void setCapture(bool on)
    {
        if (captured_ == on)
            return;
        captured_ = on;
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
        if (window_)
            SDL_SetWindowTitle(window_, shownTitle().c_str());
        if (!on)
            releaseButtons();
    }

    // The program's title, and while the mouse is captured how to let it go.
    std::string shownTitle() const
    {
        return captured_ ? settings_.title + " - Ctrl+Alt releases the mouse" : settings_.title;
    }

    static void releaseButtons()
    {
        for (int bit : {1, 2, 4})
            platSetMouseButton(bit, false);
    }

    void releaseAllKeys()
    {
        for (int code = 1; code < 256; code++) {
            if (keyDown_[code]) {
                keyDown_[code] = false;
                platFeedKey(static_cast<uint8_t>(code), false);
            }
        }
    }

    static int buttonBit(uint8_t sdlButton)
    {
        switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
        }
    }

    void handleKey(const SDL_KeyboardEvent& key, bool down)
    {
        uint8_t code = platScancodeToKey(key.keysym.scancode);
        if (code == 0)
            return;
        if (down) {
            // Key state as of this event: SDL's own state is already that of
            // the last event pumped.
            bool ctrl = keyDown_[0x1D] || keyDown_[0x9D];
            if (code == 0xC5 && ctrl)
                code = 0xC6;  // Break
            keyDown_[code] = true;
            platFeedKey(code, true);  // a repeat sends the make code again
            ctrl = keyDown_[0x1D] || keyDown_[0x9D];
            bool alt = keyDown_[0x38] || keyDown_[0xB8];
            if (ctrl && alt)
                setCapture(false);
        } else {
            if (code == 0xC5 && keyDown_[0xC6])
                code = 0xC6;
            if (!keyDown_[code])
                return;
            keyDown_[code] = false;
            platFeedKey(code, false);
        }
    }

    void handleEvent(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_QUIT: platRequestQuit(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                platRequestQuit();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                setCapture(false);
                releaseButtons();
                releaseAllKeys();
            }
            if (event.window.event == SDL_WINDOWEVENT_LEAVE && absolute_)
                platForgetPointer();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                exposed_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET: exposed_ = true; break;
        case SDL_KEYDOWN: handleKey(event.key, true); break;
        case SDL_KEYUP: handleKey(event.key, false); break;
        case SDL_MOUSEMOTION:
            if (captured_) {
                int dx = event.motion.xrel, dy = event.motion.yrel;
                toDrawingArea(&dx, &dy);
                platAddWindowMotion(dx, dy);
            } else if (absolute_) {
                setPointer(event.motion.x, event.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (absolute_) {
                setPointer(event.button.x, event.button.y);
                platSetMouseButton(buttonBit(event.button.button), true);
            } else if (!captured_) {
                setCapture(true);
            } else {
                platSetMouseButton(buttonBit(event.button.button), true);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (captured_ || absolute_)
                platSetMouseButton(buttonBit(event.button.button), false);
            break;
        case SDL_MOUSEWHEEL: addWheel(event.wheel); break;
        default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // the screen, one texel a pixel
    SDL_Texture* scaled_ = nullptr;   // the screen at whole-number factors
    int scaledWidth_ = 0, scaledHeight_ = 0;
    SDL_Texture* picture_ = nullptr;  // the scaled picture, software renderer
    int pictureWidth_ = 0, pictureHeight_ = 0;
    SharpScaler scaler_;
    bool software_ = false;  // SDL's software renderer: scaling on the processor
    PlatDisplaySettings settings_;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> argb_;  // the screen's colours, as in the screen texture
    bool wholeNext_ = true;       // the next frame is drawn whole (the screen was opened anew)
    PlatView drawnView_;          // the view the window was last drawn whole in
    bool exposed_ = false;        // the window needs the frame drawn again
    Clock::time_point lastPresent_{};
    Clock::time_point lastRetrace_{};

    bool captured_ = false;
    bool absolute_ = false;
    float wheelCarry_ = 0;
    bool keyDown_[256] = {};

    RealTicker ticker_;

    SDL_AudioDeviceID audio_ = 0;
    PlatMixCallback mix_ = nullptr;
    void* mixUser_ = nullptr;
};

}  // namespace

std::unique_ptr<PlatformBackend> platMakeSdlBackend()
{
    return std::make_unique<SdlBackend>();
}
