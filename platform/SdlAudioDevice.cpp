#include "SdlAudioDevice.h"

#include "Log.h"
#include "Mixer.h"

#include <dlfcn.h>

#include <algorithm>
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

// Sound servers show the program by these names in their mixers, and route by the role.
void nameTheStream()
{
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Sonaro");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Signalling tones");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "production");
    // SDL would turn SIGINT and SIGTERM into events nobody reads: the program could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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

SDL_AudioDeviceID openDevice(const std::string& name, void* userdata, SDL_AudioCallback callback)
{
    SDL_AudioSpec wanted{};
    wanted.freq = Mixer::kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = Mixer::kPeriodFrames;
    wanted.callback = callback;
    wanted.userdata = userdata;
    // No allowed changes: SDL converts for the hardware, the mixer stays simple.
    return SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &wanted, nullptr, 0);
}

} // namespace

int64_t SdlAudioDevice::framesSince(Clock::time_point then)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - then).count();
    return std::max<int64_t>(0, elapsed) * Mixer::kSampleRate / 1000000;
}

SdlAudioDevice::SdlAudioDevice(Mixer& mixer, std::chrono::milliseconds restAfter)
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
    if (rester_.joinable())
        rester_.join();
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
            chooseLocked();
            available_ = startLocked();
            if (!available_) {
                failure_ = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
        if (available_)
            rester_ = std::thread(&SdlAudioDevice::restWhenIdle, this);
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
        const auto interval = std::chrono::microseconds(ahead * 1000000 / Mixer::kSampleRate);
        std::this_thread::sleep_for(std::clamp<std::chrono::microseconds>(interval, 500us, 20ms));
    }
}

bool SdlAudioDevice::startLocked()
{
    lastBusy_ = Clock::now();
    if (device_)
        return true;
    device_ = openDevice(openName_, this, &SdlAudioDevice::fill);
    if (!device_)
        return false;
    // The frames that passed while it rested were silent; the clock carries on after them.
    mixer_.advanceClock(restFrame_ + framesSince(restSince_));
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
void SdlAudioDevice::chooseLocked()
{
    openName_.clear();
    if (deviceName_.empty())
        return;
    const std::vector<std::string> names = listOutputs();
    if (std::find(names.begin(), names.end(), deviceName_) == names.end()) {
        Log::line("The sound device '%s' is not there; the system default plays", deviceName_.c_str());
        return;
    }
    openName_ = deviceName_;
    Log::line("DEBUG: sound device: %s", openName_.c_str());
}

void SdlAudioDevice::setDeviceName(const std::string& name)
{
    std::lock_guard guard(lock_);
    if (name == deviceName_)
        return;
    deviceName_ = name;
    if (!available_)
        return;
    chooseLocked();
    if (device_) {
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
    static_cast<SdlAudioDevice*>(self)->mixer_.render(reinterpret_cast<int16_t*>(stream),
                                                      length / static_cast<int>(sizeof(int16_t)));
}

// An open device costs a thread that wakes every few milliseconds, which drains a phone's
// battery, so it is closed once nothing has sounded for a while. Asleep, this thread waits
// without a timeout.
void SdlAudioDevice::restWhenIdle()
{
    std::unique_lock guard(lock_);
    while (!quitting_) {
        if (!device_) {
            changed_.wait(guard, [this] { return quitting_ || device_ != 0; });
            continue;
        }
        const Clock::time_point due = lastBusy_ + restAfter_;
        if (Clock::now() < due) {
            changed_.wait_until(guard, due, [this] { return quitting_; });
            continue;
        }
        if (holds_ > 0 || mixer_.isActive()) {
            lastBusy_ = Clock::now();
            continue;
        }
        restLocked();
    }
}
