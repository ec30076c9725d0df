/*
 * Plays standard MIDI songs by rendering a FluidSynth synthesizer into the shared audio output,
 * with volume and timed fades applied to each rendered chunk. MUSIC_Init loads the synthesizer's
 * library, finds a sound font, attaches renderMusic as a mix source and then publishes the
 * synthesizer in gMusic; MUSIC_PlaySong gives that synthesizer a new player. renderMusic runs on
 * the audio side, so the volume, fade, synthesizer and player fields change only under
 * mixOutputLock. Shutdown goes the other way: player, output, then synthesizer. Without
 * KAF_HAVE_FLUIDSYNTH the volume and timbre calls still work, but no song can start.
 */
#include "sound/music_library.h"

#include <sys/stat.h>

#include <cstring>

#include "resource/usrhooks.h"
#include "services/debug.h"
#include "sound/mix.h"
#include "sound/mix_output.h"

#ifdef KAF_HAVE_FLUIDSYNTH
#include <dlfcn.h>
#include <fluidsynth.h>
#endif

namespace {

// The rate music opens the output at when the effects have not opened it.
constexpr int32_t kMusicRate = 44100;
// Frames rendered per pass, which is also the step of a fade: at 44100 Hz the volume changes about
// every 11.6 ms.
constexpr int kRenderFrames = 512;

std::vector<std::string> defaultSoundFonts()
{
    return {
        "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/soundfonts/default.sf2",    "/usr/share/soundfonts/FluidR3_GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",   "/usr/local/share/soundfonts/default.sf2",
    };
}

// The render uses the volume, fade, synthesizer, player and buffer fields; active and the timbre
// fields belong to the callers alone. The volume outlives a shutdown, as neither MUSIC_Init nor
// MUSIC_Shutdown resets it.
struct MusicState {
    bool active = false;
    int32_t volume = 255;
    bool fading = false;
    int32_t fadeFrom = 0, fadeTo = 0;
    int64_t fadeElapsed = 0, fadeTotal = 0;  // frames
    uint8_t* timbre = nullptr;               // the library's own memory, through the hooks
    uint32_t timbreSize = 0;
#ifdef KAF_HAVE_FLUIDSYNTH
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
#endif
    int16_t buffer[2 * kRenderFrames] = {};  // touched only by the render
};

MusicState gMusic;

#ifdef KAF_HAVE_FLUIDSYNTH

// The synthesizer's library is loaded when music is first started, not with
// the program: it brings a dozen libraries of its own, which an editor
// without music need not load. The functions used are looked up into this
// table once; the header gives their types.
#define KAF_FLUID_FUNCTIONS(X)                                                                                         \
    X(fluid_player_get_status)                                                                                         \
    X(fluid_synth_get_active_voice_count)                                                                              \
    X(fluid_synth_write_s16)                                                                                           \
    X(fluid_player_stop)                                                                                               \
    X(delete_fluid_player)                                                                                             \
    X(fluid_synth_all_sounds_off)                                                                                      \
    X(delete_fluid_synth)                                                                                              \
    X(delete_fluid_settings)                                                                                           \
    X(fluid_set_log_function)                                                                                          \
    X(new_fluid_settings)                                                                                              \
    X(fluid_settings_setnum)                                                                                           \
    X(fluid_settings_setstr)                                                                                           \
    X(fluid_settings_setint)                                                                                           \
    X(new_fluid_synth)                                                                                                 \
    X(fluid_synth_sfload)                                                                                              \
    X(new_fluid_player)                                                                                                \
    X(fluid_player_add_mem)                                                                                            \
    X(fluid_player_set_loop)                                                                                           \
    X(fluid_player_play)

// The pointers may be called only after loadFluidLibrary has returned true. To use another
// FluidSynth function, add its name to the list above; its pointer and its lookup both follow from
// that.
struct FluidLibrary {
    void* handle = nullptr;
    bool tried = false;
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a name, not an expression
#define KAF_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    // Gives one member per function, such as new_fluid_synth with the type of ::new_fluid_synth.
    // The leading :: picks the header's function, not the member being declared, and decltype
    // never calls or links to it.
    KAF_FLUID_FUNCTIONS(KAF_FLUID_POINTER)
#undef KAF_FLUID_POINTER
};

FluidLibrary gFluid;

// The library under the names its versions go by; true once every function
// is found. A failure is told on the trace channel once.
bool loadFluidLibrary()
{
    // The first outcome holds for the whole run: after a failure, later calls return false without
    // searching again.
    if (gFluid.tried)
        return gFluid.handle != nullptr;
    gFluid.tried = true;
    const char* const names[] = {"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"};
    for (const char* name : names) {
        // RTLD_NOW resolves the library's own symbols here, so a broken installation fails at this
        // point and not in the middle of rendering. RTLD_LOCAL keeps its names from serving other
        // libraries' lookups.
        gFluid.handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (gFluid.handle)
            break;
    }
    if (!gFluid.handle) {
        // dlerror tells of the latest failure, so the trace names the last file tried.
        dprintf("FluidSynth: %s\n", dlerror());
        return false;
    }
    bool found = true;
// The member's name also serves as the symbol's name. The lookup goes on after a miss, so the
// trace lists each function that is absent.
#define KAF_FLUID_LOOKUP(name)                                                                                         \
    gFluid.name = reinterpret_cast<decltype(gFluid.name)>(dlsym(gFluid.handle, #name));                                \
    if (!gFluid.name) {                                                                                                \
        dprintf("FluidSynth: the library has no %s\n", #name);                                                         \
        found = false;                                                                                                 \
    }
    KAF_FLUID_FUNCTIONS(KAF_FLUID_LOOKUP)
#undef KAF_FLUID_LOOKUP
    if (!found) {
        dlclose(gFluid.handle);
        // The null handle is what makes later calls report failure.
        gFluid.handle = nullptr;
    }
    return found;
}

#endif

// Read only by MUSIC_Init, so a list set while music runs takes effect at the next start.
std::vector<std::string> gSoundFonts = defaultSoundFonts();

void freeTimbre()
{
    if (gMusic.timbre)
        USRHOOKS_FreeMem(gMusic.timbre);
    gMusic.timbre = nullptr;
    gMusic.timbreSize = 0;
}

#ifdef KAF_HAVE_FLUIDSYNTH

// Returns the first path that is a regular file; stat follows symbolic links, so a link to a font
// counts. An empty result means none was found. The contents are not looked at here: a file the
// synthesizer rejects fails later, in MUSIC_Init.
std::string findSoundFont()
{
    for (const std::string& path : gSoundFonts) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return {};
}

// Runs with the output locked: the player advances inside the synthesizer's
// rendering, so the song moves with the audio that is actually played.
void renderMusic(int32_t* acc, int frames)
{
    if (!gMusic.synth)
        return;
    // With no song running and no note sounding the synthesizer would add
    // only its dither; the output stays exactly silent instead. A running
    // song is rendered even in its rests, as its player moves with the audio.
    bool running = gMusic.player && gFluid.fluid_player_get_status(gMusic.player) == FLUID_PLAYER_PLAYING;
    if (!running && gFluid.fluid_synth_get_active_voice_count(gMusic.synth) == 0)
        return;
    while (frames > 0) {
        // A request of 1200 frames is rendered as 512, 512 and 176.
        int n = frames < kRenderFrames ? frames : kRenderFrames;
        // The elapsed count moves first, so a chunk plays at the level reached at its end, and the
        // last one gets exactly fadeTo. A fade stands still while the early return above skips
        // rendering.
        if (gMusic.fading) {
            gMusic.fadeElapsed += n;
            gMusic.volume = mixFadeLevel(gMusic.fadeFrom, gMusic.fadeTo, gMusic.fadeElapsed, gMusic.fadeTotal);
            if (gMusic.fadeElapsed >= gMusic.fadeTotal)
                gMusic.fading = false;
        }
        // Both sides go into one interleaved buffer: left from index 0, right from index 1, each
        // in steps of 2.
        gFluid.fluid_synth_write_s16(gMusic.synth, n, gMusic.buffer, 0, 2, gMusic.buffer, 1, 2);
        // The master is fixed at 255, so music volume 255 gives a gain of exactly 1.0. The
        // effects' master volume has no part in it.
        mixAddScaled(gMusic.buffer, acc, n, mixGain(gMusic.volume, 255));
        acc += 2 * n;
        frames -= n;
    }
}

// The synthesizer's complaints go to the trace channel; its chatter nowhere.
void synthLog(int, const char* message, void*)
{
    dprintf("FluidSynth: %s\n", message);
}

// The caller must hold the output lock, as the render uses the player. Deleting a player does not
// end the notes it started, so all channels (-1) are silenced afterwards. The synthesizer must
// still exist.
void deletePlayer()
{
    if (!gMusic.player)
        return;
    gFluid.fluid_player_stop(gMusic.player);
    gFluid.delete_fluid_player(gMusic.player);
    gMusic.player = nullptr;
    gFluid.fluid_synth_all_sounds_off(gMusic.synth, -1);
}

// Call this only once the render is detached. The synthesizer goes before the settings it was made
// from.
void deleteSynth()
{
    if (gMusic.synth)
        gFluid.delete_fluid_synth(gMusic.synth);
    if (gMusic.settings)
        gFluid.delete_fluid_settings(gMusic.settings);
    gMusic.synth = nullptr;
    gMusic.settings = nullptr;
}

#endif

}  // namespace

// Returns a string literal for any code, unknown ones included, so the result is never null and
// must not be freed.
const char* MUSIC_ErrorString(int32_t code)
{
    switch (code) {
    case MUSIC_Ok: return "Music ok.";
    case MUSIC_InvalidDevice: return "Invalid music device number.";
    case MUSIC_NotInitialized: return "The music device has not been initialized.";
    case MUSIC_NoSynth: return "This program was built without a MIDI synthesizer (FluidSynth).";
    case MUSIC_NoSoundFont:
        return "No General MIDI sound font found (install fluid-soundfont-gm, "
               "or set MusicDevice to -1).";
    case MUSIC_SynthFailed: return "The MIDI synthesizer could not be started.";
    case MUSIC_DeviceFailed: return "The audio output could not be opened (MusicDevice -1 runs without music).";
    case MUSIC_InvalidSong: return "The song is not a standard MIDI file.";
    case MUSIC_NoMemory: return "Not enough memory for the music.";
    case MUSIC_NoSynthLibrary:
        return "The MIDI synthesizer's library (libfluidsynth) could not be loaded "
               "(install libfluidsynth3, or set MusicDevice to -1).";
    default: return "Unknown music error.";
    }
}

void MUSIC_SetSoundFontPaths(const std::vector<std::string>& paths)
{
    gSoundFonts = paths;
}

const std::vector<std::string>& MUSIC_SoundFontPaths()
{
    return gSoundFonts;
}

// Only the sign of the device number matters. Music that is already running is shut down before
// the checks that follow, so a failed restart leaves no music.
int32_t MUSIC_Init(int32_t device, int32_t /*midiPort*/)
{
    if (device < 0)
        return MUSIC_InvalidDevice;
    if (gMusic.active)
        MUSIC_Shutdown();
#ifdef KAF_HAVE_FLUIDSYNTH
    if (!loadFluidLibrary())
        return MUSIC_NoSynthLibrary;
    // The library and the font are settled before the output is joined, so these failures have
    // nothing to undo.
    std::string font = findSoundFont();
    if (font.empty())
        return MUSIC_NoSoundFont;

    // Set before the settings and synthesizer are made, so that complaints from creating them
    // reach the trace too.
    gFluid.fluid_set_log_function(FLUID_PANIC, synthLog, nullptr);
    gFluid.fluid_set_log_function(FLUID_ERR, synthLog, nullptr);
    gFluid.fluid_set_log_function(FLUID_WARN, synthLog, nullptr);
    gFluid.fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    gFluid.fluid_set_log_function(FLUID_DBG, nullptr, nullptr);

    // Join the output first: the synthesizer is made for the rate it has.
    // Until it is published below, the render finds no synthesizer and adds
    // nothing.
    int32_t rate = mixOutputAttach(kMixMusic, renderMusic, kMusicRate);
    if (rate <= 0)
        return MUSIC_DeviceFailed;
    // Stays in force when either the settings or the synthesizer cannot be made.
    int32_t result = MUSIC_SynthFailed;
    fluid_settings_t* settings = gFluid.new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    if (settings) {
        // If the effects opened the output at 22050 Hz, the synthesizer must render at 22050 too,
        // or songs would play at the wrong pitch and speed.
        gFluid.fluid_settings_setnum(settings, "synth.sample-rate", rate);
        // The player counts rendered samples instead of following a system timer; its tempo and
        // the fades thus keep step with the audio.
        gFluid.fluid_settings_setstr(settings, "player.timing-source", "sample");
        // Load sample data as presets are chosen, so that start-up stays quick.
        gFluid.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        synth = gFluid.new_fluid_synth(settings);
    }
    if (synth) {
        // The last argument resets the channels' presets, so that they take their instruments from
        // this font.
        result = gFluid.fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED ? MUSIC_NoSoundFont : MUSIC_Ok;
    }
    if (result != MUSIC_Ok) {
        // Undoes the attach, which closes the device again if music was its only source.
        mixOutputDetach(kMixMusic);
        if (synth)
            gFluid.delete_fluid_synth(synth);
        if (settings)
            gFluid.delete_fluid_settings(settings);
        return result;
    }
    // The render sees either no synthesizer or one with its font loaded, never one half set up.
    mixOutputLock();
    gMusic.settings = settings;
    gMusic.synth = synth;
    gMusic.fading = false;
    mixOutputUnlock();
    gMusic.active = true;
    return MUSIC_Ok;
#else
    return MUSIC_NoSynth;
#endif
}

// The order matters: the player needs the synthesizer to silence its notes, and the synthesizer
// may go only after the detach, since the render could otherwise use it once freed.
int32_t MUSIC_Shutdown()
{
    if (!gMusic.active)
        return MUSIC_NotInitialized;
#ifdef KAF_HAVE_FLUIDSYNTH
    mixOutputLock();
    deletePlayer();
    mixOutputUnlock();
    mixOutputDetach(kMixMusic);
    deleteSynth();
#endif
    freeTimbre();
    gMusic.active = false;
    return MUSIC_Ok;
}

void MUSIC_SetVolume(int32_t volume)
{
    mixOutputLock();
    gMusic.volume = mixClampVolume(volume);
    gMusic.fading = false;
    mixOutputUnlock();
}

int32_t MUSIC_GetVolume()
{
    // The render changes the volume during a fade, hence the lock; the result is then the level
    // reached so far.
    mixOutputLock();
    int32_t volume = gMusic.volume;
    mixOutputUnlock();
    return volume;
}

void MUSIC_FadeVolume(int32_t volume, int32_t milliseconds)
{
    // With the output closed there is no rate to ask for, so the one music would open it at is
    // used.
    int32_t rate = mixOutputRate() > 0 ? mixOutputRate() : kMusicRate;
    mixOutputLock();
    // Starts from the present level, so a fade that interrupts another goes on without a jump.
    gMusic.fadeFrom = gMusic.volume;
    gMusic.fadeTo = mixClampVolume(volume);
    gMusic.fadeElapsed = 0;
    // 500 ms at 44100 Hz is 22050 frames. The product is taken in 64 bits, as 60000 ms * 44100 is
    // already beyond int32_t.
    gMusic.fadeTotal = milliseconds > 0 ? static_cast<int64_t>(milliseconds) * rate / 1000 : 0;
    gMusic.fading = gMusic.fadeTotal > 0;
    // A time of 0 or less sets the new volume at once.
    if (!gMusic.fading)
        gMusic.volume = gMusic.fadeTo;
    mixOutputUnlock();
}

int32_t MUSIC_RegisterTimbreBank(const uint8_t* data, uint32_t size)
{
    // The old bank goes first, so null or empty data simply clears it, and after MUSIC_NoMemory no
    // bank is held.
    freeTimbre();
    if (!data || size == 0)
        return MUSIC_Ok;
    void* block = nullptr;
    if (USRHOOKS_GetMem(&block, size) != 0)
        return MUSIC_NoMemory;
    std::memcpy(block, data, size);
    gMusic.timbre = static_cast<uint8_t*>(block);
    gMusic.timbreSize = size;
    return MUSIC_Ok;
}

int32_t MUSIC_PlaySong(const uint8_t* data, uint32_t size, bool loop)
{
    if (!gMusic.active)
        return MUSIC_NotInitialized;
    // A MIDI header chunk takes 14 bytes: a 4-byte id, a 4-byte length and 6 bytes of fields. The
    // size is tested before the id is read. Data refused here leaves the present song playing.
    if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0)
        return MUSIC_InvalidSong;
#ifdef KAF_HAVE_FLUIDSYNTH
    mixOutputLock();
    // From here on the old song is gone, even if the synthesizer then refuses the new one.
    deletePlayer();
    fluid_player_t* player = gFluid.new_fluid_player(gMusic.synth);
    int32_t result = MUSIC_Ok;
    if (!player) {
        result = MUSIC_SynthFailed;
    } else if (gFluid.fluid_player_add_mem(player, data, size) != FLUID_OK) {
        // gMusic.player is still null after deletePlayer, so only the local player needs deleting.
        gFluid.delete_fluid_player(player);
        result = MUSIC_InvalidSong;
    } else {
        // -1 repeats without end; 1 plays the song once.
        gFluid.fluid_player_set_loop(player, loop ? -1 : 1);
        gFluid.fluid_player_play(player);
        gMusic.player = player;
    }
    mixOutputUnlock();
    return result;
#else
    (void)loop;
    return MUSIC_NoSynth;
#endif
}

void MUSIC_StopSong()
{
    if (!gMusic.active)
        return;
#ifdef KAF_HAVE_FLUIDSYNTH
    mixOutputLock();
    deletePlayer();
    mixOutputUnlock();
#endif
}

bool MUSIC_SongPlaying()
{
    if (!gMusic.active)
        return false;
    bool playing = false;
#ifdef KAF_HAVE_FLUIDSYNTH
    mixOutputLock();
    // A song that has run out keeps its player until the next start, stop or shutdown, so the
    // status must be asked as well.
    playing = gMusic.player && gFluid.fluid_player_get_status(gMusic.player) == FLUID_PLAYER_PLAYING;
    mixOutputUnlock();
#endif
    return playing;
}
