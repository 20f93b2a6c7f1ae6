#include "SdlAudioSetup.h"

#include "SdlAudioDevice.h"
#include "SoundClock.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>


namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

std::mutex& SdlAudioSetup::sdlLock()
{
    static std::mutex lock;
    return lock;
}

// ALSA prints its own diagnostics to standard error while SDL probes for a card. The reason
// SDL reports is the one line worth showing, so ALSA's are dropped, if SDL loaded it at all.
void SdlAudioSetup::quietenAlsa()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "alsa") != 0)
        return;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaMessage);
    dlclose(alsa);
}

namespace {

bool pipewireRuns()
{
    const char* dir = std::getenv("PIPEWIRE_RUNTIME_DIR");
    if (!dir || !*dir)
        dir = std::getenv("XDG_RUNTIME_DIR");
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    if (!dir || !*dir)
        return false;
    const std::string socket = std::string(dir) + "/" + (remote && *remote ? remote : "pipewire-0");
    struct stat info {};
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Mixers show the program's icon, and PulseAudio routes by the role, from properties SDL does not
// set: libpulse and libpipewire read them from these variables. What the user put there stays.
bool ownsPipewireProps = false;
bool ownsPulseLatency = false;
SdlAudioSetup::Buffering chosenBuffering = SdlAudioSetup::Buffering::Quick;

// SDL asks PulseAudio for a buffer of a single period, which a busy machine still ran dry now and
// then; 20 ms gives the server room and keeps a key quick. PipeWire's PulseAudio server still lost
// a few milliseconds in one call of 60 beside four CPU hogs at 20 ms, none at 30: where PipeWire
// runs, it most likely is the server. A virtual machine whose host takes its CPUs away for 20 to
// 50 ms at a time outlasts either; 150 ms outlasts it.
const char* pulseLatency(SdlAudioSetup::Buffering buffering)
{
    if (buffering == SdlAudioSetup::Buffering::Steady)
        return "150";
    return pipewireRuns() ? "30" : "20";
}

void describeToServers()
{
    const std::string ours = "media.role=production application.icon_name=org.sonaro.sonaro";
    const char* own = std::getenv("PULSE_PROP");
    setenv("PULSE_PROP", (own && *own ? ours + " " + own : ours).c_str(), 1);
    ownsPipewireProps = !std::getenv("PIPEWIRE_PROPS");
    if (ownsPipewireProps)
        setenv("PIPEWIRE_PROPS", "{ application.icon-name = \"org.sonaro.sonaro\" }", 1);
    ownsPulseLatency = !std::getenv("PULSE_LATENCY_MSEC");
    if (ownsPulseLatency)
        setenv("PULSE_LATENCY_MSEC", pulseLatency(chosenBuffering), 1);
}

} // namespace

void SdlAudioSetup::setBuffering(Buffering chosen)
{
    chosenBuffering = chosen;
}

SdlAudioSetup::Buffering SdlAudioSetup::bufferingFor(bool call)
{
    return call ? Buffering::Steady : chosenBuffering;
}

// Sound servers show the program by these names in their mixers, and route by the role.
void SdlAudioSetup::nameTheStream()
{
    static const bool described = (describeToServers(), true);
    (void)described;
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Sonaro");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Signalling tones");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "production");
    // SDL lists the inputs once, as its audio first starts, which the output usually does: the
    // monitors must be asked for by then, or a later listing lacks them.
    offerMonitors();
    // SDL would turn SIGINT and SIGTERM into events nobody reads: the program could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

// SDL falls back to ALSA when neither PipeWire nor PulseAudio answers; ALSA's own complaint
// would hide that the desktop's sound server is what is missing.
std::string SdlAudioSetup::explained(const std::string& error)
{
    const char* driver = SDL_GetCurrentAudioDriver();
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    if (driver && std::strcmp(driver, "alsa") == 0 && !(asked && *asked))
        return "no sound server (PipeWire or PulseAudio) was found, and ALSA says: " + error;
    return error;
}

// A sink's monitor is what a scanner beside the radio hears: what goes out through the sound
// card. SDL leaves the monitors out of its inputs unless asked.
void SdlAudioSetup::offerMonitors()
{
    SDL_SetHint(SDL_HINT_AUDIO_INCLUDE_MONITORS, "1");
}

namespace {

std::vector<std::string> listed(bool capture)
{
    std::vector<std::string> names;
    const int count = SDL_GetNumAudioDevices(capture ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, capture ? 1 : 0))
            names.emplace_back(name);
    }
    return names;
}

} // namespace

std::vector<std::string> SdlAudioSetup::listOutputs()
{
    return listed(false);
}

std::vector<std::string> SdlAudioSetup::deviceNames(bool capture, std::string& error)
{
    nameTheStream();
    std::lock_guard guard(sdlLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return {};
    }
    quietenAlsa();
    std::vector<std::string> names = listed(capture);
    if (names.empty())
        error = explained(capture ? "no sound input was found" : "no sound device was found");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

namespace {

bool driverIs(const char* name)
{
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::strcmp(driver, name) == 0;
}

int deviceFrames(SdlAudioSetup::Buffering buffering)
{
    const char* chosen = std::getenv("SONARO_AUDIO_FRAMES");
    const int frames = chosen ? std::atoi(chosen) : 0;
    if (frames >= 64 && frames <= 8192)
        return frames;
    const bool steady = buffering == SdlAudioSetup::Buffering::Steady;
    if (driverIs("pipewire"))
        return steady ? SdlAudioDevice::kSteadyPipewireFrames : SdlAudioDevice::kPipewireFrames;
    return steady ? SdlAudioDevice::kSteadyFrames : SdlAudioDevice::kDeviceFrames;
}

// A chosen device that goes away must take its stream with it, as PulseAudio does for SDL: moved
// to the default, the rest of a call would go out through the wrong device before the loss is
// seen. On the default device the stream follows the default, as it does through PulseAudio.
// The variables exist already, so they are replaced in place, never reallocated under a reader.
void keepTheStreamOn(bool chosen)
{
    if (!ownsPipewireProps)
        return;
    setenv("PIPEWIRE_PROPS", chosen ? "{ application.icon-name = \"org.sonaro.sonaro\" node.dont-reconnect = true }"
                                    : "{ application.icon-name = \"org.sonaro.sonaro\" }", 1);
}

} // namespace

SDL_AudioDeviceID SdlAudioSetup::openDevice(const std::string& name, Buffering buffering, void* userdata, SDL_AudioCallback callback)
{
    std::lock_guard guard(sdlLock());
    keepTheStreamOn(!name.empty());
    // libpulse reads it as the stream connects, inside the opening.
    if (ownsPulseLatency)
        setenv("PULSE_LATENCY_MSEC", pulseLatency(buffering), 1);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Signalling tones");
    SDL_AudioSpec wanted{};
    wanted.freq = SoundClock::kFramesPerSecond;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(deviceFrames(buffering));
    wanted.callback = callback;
    wanted.userdata = userdata;
    // No allowed changes: SDL converts for the hardware, the mixer stays simple.
    return SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &wanted, nullptr, 0);
}

SDL_AudioDeviceID SdlAudioSetup::openCapture(const std::string& name, int rate, void* userdata, SDL_AudioCallback callback)
{
    std::lock_guard guard(sdlLock());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Listening");
    // What the last output's opening left there is not the listener's.
    if (ownsPulseLatency)
        setenv("PULSE_LATENCY_MSEC", pulseLatency(chosenBuffering), 1);
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = callback;
    wanted.userdata = userdata;
    // No allowed changes: SDL converts whatever the card gives to what the detectors expect.
    return SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &wanted, nullptr, 0);
}

// PulseAudio holds what the latency asks for; PipeWire a queued period and the one the graph
// plays; ALSA two periods, as SDL sets it up.
int64_t SdlAudioSetup::framesUnheard(Buffering buffering)
{
    const int64_t period = deviceFrames(buffering);
    if (driverIs("pulseaudio")) {
        const char* latency = ownsPulseLatency ? pulseLatency(buffering) : std::getenv("PULSE_LATENCY_MSEC");
        const int64_t ms = latency ? std::clamp(std::atoll(latency), 0LL, 2000LL) : 0;
        return period + (ms > 0 ? ms * SoundClock::kFramesPerSecond / 1000 : 2 * period);
    }
    if (driverIs("pipewire") || driverIs("alsa"))
        return 2 * period;
    return 0;
}

int64_t SdlAudioSetup::streamLead(Buffering buffering)
{
    const bool server = driverIs("pulseaudio") || driverIs("pipewire");
    return server && buffering == Buffering::Steady ? SdlAudioDevice::kSteadyStreamLead : SdlAudioDevice::kStreamLead;
}
