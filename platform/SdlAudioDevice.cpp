#include "SdlAudioDevice.h"

#include "AudioThreadPriority.h"
#include "Log.h"
#include "SoundFeed.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own diagnostics to standard error while SDL probes for a card. The reason
// SDL reports is the one line worth showing, so ALSA's are dropped, if SDL loaded it at all.
void quietenAlsa()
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

void describeToServers()
{
    const std::string ours = "media.role=production application.icon_name=org.sonaro.sonaro";
    const char* own = std::getenv("PULSE_PROP");
    setenv("PULSE_PROP", (own && *own ? ours + " " + own : ours).c_str(), 1);
    ownsPipewireProps = !std::getenv("PIPEWIRE_PROPS");
    if (ownsPipewireProps)
        setenv("PIPEWIRE_PROPS", "{ application.icon-name = \"org.sonaro.sonaro\" }", 1);
    // SDL asks PulseAudio for a buffer of a single period, which a busy machine still ran dry
    // now and then; 20 ms gives the server room and keeps a key quick. PipeWire's PulseAudio
    // server still lost a few milliseconds in one call of 60 beside four CPU hogs at 20 ms, none
    // at 30: where PipeWire runs, it most likely is the server.
    setenv("PULSE_LATENCY_MSEC", pipewireRuns() ? "30" : "20", 0);
}

// Sound servers show the program by these names in their mixers, and route by the role.
void nameTheStream()
{
    static const bool described = (describeToServers(), true);
    (void)described;
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Sonaro");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Signalling tones");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "production");
    // SDL would turn SIGINT and SIGTERM into events nobody reads: the program could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

// SDL falls back to ALSA when neither PipeWire nor PulseAudio answers; ALSA's own complaint
// would hide that the desktop's sound server is what is missing.
std::string explained(const std::string& error)
{
    const char* driver = SDL_GetCurrentAudioDriver();
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    if (driver && std::strcmp(driver, "alsa") == 0 && !(asked && *asked))
        return "no sound server (PipeWire or PulseAudio) was found, and ALSA says: " + error;
    return error;
}

std::vector<std::string> listOutputs()
{
    std::vector<std::string> names;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 0))
            names.emplace_back(name);
    }
    return names;
}

int deviceFrames()
{
    const char* chosen = std::getenv("SONARO_AUDIO_FRAMES");
    const int frames = chosen ? std::atoi(chosen) : 0;
    if (frames >= 64 && frames <= 8192)
        return frames;
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::strcmp(driver, "pipewire") == 0 ? SdlAudioDevice::kPipewireFrames : SdlAudioDevice::kDeviceFrames;
}

// A chosen device that goes away must take its stream with it, as PulseAudio does for SDL: moved
// to the default, the rest of a call would go out through the wrong device before the loss is
// seen. On the default device the stream follows the default, as it does through PulseAudio.
// The variable exists already, so it is replaced in place, never reallocated under a reader.
void keepTheStreamOn(bool chosen)
{
    if (!ownsPipewireProps)
        return;
    setenv("PIPEWIRE_PROPS", chosen ? "{ application.icon-name = \"org.sonaro.sonaro\" node.dont-reconnect = true }"
                                    : "{ application.icon-name = \"org.sonaro.sonaro\" }", 1);
}

SDL_AudioDeviceID openDevice(const std::string& name, void* userdata, SDL_AudioCallback callback)
{
    keepTheStreamOn(!name.empty());
    SDL_AudioSpec wanted{};
    wanted.freq = SoundClock::kFramesPerSecond;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(deviceFrames());
    wanted.callback = callback;
    wanted.userdata = userdata;
    // No allowed changes: SDL converts for the hardware, the mixer stays simple.
    return SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &wanted, nullptr, 0);
}

} // namespace

int64_t SdlAudioDevice::framesSince(Clock::time_point then)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - then).count();
    return std::max<int64_t>(0, elapsed) * SoundClock::kFramesPerSecond / 1000000;
}

SdlAudioDevice::SdlAudioDevice(SoundFeed& mixer, std::chrono::milliseconds restAfter)
    : mixer_(mixer)
    , restAfter_(restAfter)
    , restSince_(Clock::now())
{
}

SdlAudioDevice::~SdlAudioDevice()
{
    {
        std::lock_guard guard(lock_);
        quitting_ = true;
    }
    changed_.notify_all();
    if (watcher_.joinable())
        watcher_.join();
    if (device_)
        SDL_CloseAudioDevice(device_);
    if (available_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::open(std::string& reason)
{
    std::lock_guard guard(lock_);
    if (!tried_) {
        tried_ = true;
        nameTheStream();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure_ = SDL_GetError();
        } else {
            quietenAlsa();
            available_ = startLocked();
            if (!available_) {
                failure_ = explained(SDL_GetError());
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
        if (available_)
            watcher_ = std::thread(&SdlAudioDevice::watch, this);
        else
            Log::line("Cannot open the sound device: %s", failure_.empty() ? "unknown error" : failure_.c_str());
    }
    reason = failure_;
    return available_;
}

int64_t SdlAudioDevice::frameLocked() const
{
    return device_ ? mixer_.clock() : restFrame_ + framesSince(restSince_);
}

int64_t SdlAudioDevice::frame()
{
    std::lock_guard guard(lock_);
    return frameLocked();
}

void SdlAudioDevice::waitForFrame(int64_t target, const std::atomic<bool>* cancelled)
{
    using namespace std::chrono_literals;
    // The device's frames, not the system clock, decide: a stalled device holds the sequence back.
    for (;;) {
        if (cancelled && cancelled->load())
            return;
        const int64_t ahead = target - frame();
        if (ahead <= 0)
            return;
        const auto interval = std::chrono::microseconds(ahead * 1000000 / SoundClock::kFramesPerSecond);
        std::this_thread::sleep_for(std::clamp<std::chrono::microseconds>(interval, 500us, 20ms));
    }
}

bool SdlAudioDevice::startLocked()
{
    lastBusy_ = Clock::now();
    if (device_)
        return true;
    chooseLocked();
    device_ = openDevice(openName_, this, &SdlAudioDevice::fill);
    if (!device_)
        return false;
    lastClock_ = mixer_.clock();
    clockMoved_ = Clock::now();
    if (wasLost_ && onLost_)
        onLost_({});
    wasLost_ = false;
    // The frames that passed while it rested were silent; the clock carries on after them. The
    // new stream begins with a moment of silence: on a busy machine PulseAudio skips the first
    // milliseconds of a stream whose data came late, which would cut the start of a key.
    mixer_.advanceClock(restFrame_ + framesSince(restSince_));
    mixer_.holdStartsUntil(mixer_.clock() + kStreamLead);
    SDL_PauseAudioDevice(device_, 0);
    changed_.notify_all();
    return true;
}

void SdlAudioDevice::wakeLocked()
{
    lastBusy_ = Clock::now();
    if (device_ || !available_)
        return;
    const bool started = startLocked();
    if (!started && !wakeFailed_)
        Log::line("Cannot open the sound device: %s", SDL_GetError());
    wakeFailed_ = !started;
}

void SdlAudioDevice::restLocked()
{
    SDL_CloseAudioDevice(device_); // ends SDL's audio thread
    device_ = 0;
    restFrame_ = mixer_.clock();
    restSince_ = Clock::now();
}

void SdlAudioDevice::soundStarted()
{
    std::lock_guard guard(lock_);
    wakeLocked();
}

void SdlAudioDevice::soundStopped()
{
    std::lock_guard guard(lock_);
    lastBusy_ = Clock::now();
}

void SdlAudioDevice::keepRunning()
{
    std::lock_guard guard(lock_);
    ++holds_;
    wakeLocked();
}

void SdlAudioDevice::letRest()
{
    std::lock_guard guard(lock_);
    holds_ = std::max(0, holds_ - 1);
    lastBusy_ = Clock::now();
}

// A chosen device that has gone (unplugged, renamed) must not leave the user without sound.
// Asked again at every opening, so that it is used again once it is back; told once a change.
void SdlAudioDevice::chooseLocked()
{
    openName_.clear();
    if (deviceName_.empty())
        return;
    const std::vector<std::string> names = listOutputs();
    const bool there = std::find(names.begin(), names.end(), deviceName_) != names.end();
    if (there)
        openName_ = deviceName_;
    if (told_ && *told_ == openName_)
        return;
    told_ = openName_;
    if (there)
        Log::line("DEBUG: sound device: %s", openName_.c_str());
    else
        Log::line("The sound device '%s' is not there; the system default plays", deviceName_.c_str());
}

void SdlAudioDevice::setDeviceName(const std::string& name)
{
    std::lock_guard guard(lock_);
    if (name == deviceName_)
        return;
    deviceName_ = name;
    told_.reset();
    if (available_ && device_) {
        restLocked();
        wakeLocked();
    }
}

std::string SdlAudioDevice::deviceName() const
{
    std::lock_guard guard(lock_);
    return deviceName_;
}

std::vector<std::string> SdlAudioDevice::outputDevices(std::string& error)
{
    nameTheStream();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return {};
    }
    quietenAlsa();
    std::vector<std::string> names = listOutputs();
    if (names.empty())
        error = explained("no sound device was found");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

bool SdlAudioDevice::isAwake() const
{
    std::lock_guard guard(lock_);
    return device_ != 0;
}

void SdlAudioDevice::fill(void* self, Uint8* stream, int length)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    // Raised on its first period, not when the watcher next looks: a stream's first tones need it
    // most. Each opening has a thread of its own.
    thread_local const pid_t feeder = device->raiseFeeder();
    (void)feeder;
    device->mixer_.render(reinterpret_cast<int16_t*>(stream), length / static_cast<int>(sizeof(int16_t)));
}

std::string SdlAudioDevice::lostReasonLocked()
{
    const std::string device = openName_.empty() ? std::string("the system's default sound device") : "the sound device '" + openName_ + "'";
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED)
        return device + " went away";
    const auto still = Clock::now() - clockMoved_;
    const int64_t clock = mixer_.clock();
    if (clock != lastClock_) {
        lastClock_ = clock;
        clockMoved_ = Clock::now();
    } else if (still > kStallLimit) {
        return device + " stopped taking sound";
    }
    return {};
}

pid_t SdlAudioDevice::raiseFeeder()
{
    const AudioThreadPriority::Outcome outcome = AudioThreadPriority::raiseCurrentThread();
    feederGot_.store(static_cast<int>(outcome.got), std::memory_order_relaxed);
    feederError_.store(outcome.error, std::memory_order_relaxed);
    const pid_t self = AudioThreadPriority::currentThread();
    feeder_.store(self, std::memory_order_release);
    return self;
}

bool SdlAudioDevice::checkLocked(std::unique_lock<std::mutex>& guard)
{
    const pid_t feeder = feeder_.load(std::memory_order_acquire);
    if (feeder != 0 && feeder != toldFeeder_) {
        toldFeeder_ = feeder;
        const AudioThreadPriority::Outcome outcome{static_cast<AudioThreadPriority::Got>(feederGot_.load(std::memory_order_relaxed)),
                                                   feederError_.load(std::memory_order_relaxed)};
        Log::line("DEBUG: sound thread: %s", AudioThreadPriority::describe(outcome).c_str());
    }
    const std::string lost = lostReasonLocked();
    if (lost.empty())
        return true;
    restLocked();
    told_.reset();
    wasLost_ = true;
    const LostHandler onLost = onLost_;
    guard.unlock();
    Log::line("%s", lost.c_str());
    if (onLost)
        onLost(lost);
    guard.lock();
    return false;
}

void SdlAudioDevice::setOnLost(LostHandler onLost)
{
    std::lock_guard guard(lock_);
    onLost_ = std::move(onLost);
}

// An open device costs a thread that wakes every few milliseconds, which drains a phone's
// battery, so it is closed once nothing has sounded for a while. Asleep, this thread waits
// without a timeout; while the device is open it looks at it every tenth of a second.
void SdlAudioDevice::watch()
{
    using namespace std::chrono_literals;
    std::unique_lock guard(lock_);
    while (!quitting_) {
        if (!device_) {
            changed_.wait(guard, [this] { return quitting_ || device_ != 0; });
            continue;
        }
        if (!checkLocked(guard))
            continue;
        const Clock::time_point due = lastBusy_ + restAfter_;
        if (Clock::now() < due) {
            changed_.wait_until(guard, std::min(due, Clock::now() + 100ms), [this] { return quitting_; });
            continue;
        }
        if (holds_ > 0 || mixer_.isActive()) {
            lastBusy_ = Clock::now();
            continue;
        }
        restLocked();
    }
}

void SdlAudioDevice::forgetThread()
{
    SDL_TLSCleanup();
}
