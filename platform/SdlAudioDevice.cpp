#include "SdlAudioDevice.h"

#include "AudioThreadPriority.h"
#include "Log.h"
#include "SdlAudioSetup.h"
#include "SoundFeed.h"

#include <algorithm>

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
    std::lock_guard guard(SdlAudioSetup::sdlLock());
    if (device_)
        SDL_CloseAudioDevice(device_);
    if (available_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

bool initAudio()
{
    std::lock_guard guard(SdlAudioSetup::sdlLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SdlAudioSetup::quietenAlsa();
    return true;
}

} // namespace

bool SdlAudioDevice::open(std::string& reason)
{
    std::lock_guard guard(lock_);
    if (!tried_) {
        tried_ = true;
        SdlAudioSetup::nameTheStream();
        if (!initAudio()) {
            failure_ = SDL_GetError();
        } else {
            available_ = startLocked();
            if (!available_) {
                failure_ = SdlAudioSetup::explained(SDL_GetError());
                std::lock_guard sdl(SdlAudioSetup::sdlLock());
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
    const SdlAudioSetup::Buffering buffering = SdlAudioSetup::bufferingFor(holds_ > 0);
    device_ = SdlAudioSetup::openDevice(openName_, buffering, this, &SdlAudioDevice::fill);
    if (!device_)
        return false;
    openBuffering_ = buffering;
    lastClock_ = mixer_.clock();
    clockMoved_ = Clock::now();
    unheard_.store(SdlAudioSetup::framesUnheard(buffering), std::memory_order_relaxed);
    if (wasLost_ && onLost_)
        onLost_({});
    wasLost_ = false;
    // The frames that passed while it rested were silent; the clock carries on after them. The
    // new stream begins with a moment of silence: on a busy machine PulseAudio skips the first
    // milliseconds of a stream whose data came late, which would cut the start of a key.
    mixer_.advanceClock(restFrame_ + framesSince(restSince_));
    mixer_.holdStartsUntil(mixer_.clock() + SdlAudioSetup::streamLead(buffering));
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
    {
        std::lock_guard sdl(SdlAudioSetup::sdlLock());
        SDL_CloseAudioDevice(device_); // ends SDL's audio thread
    }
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
    std::unique_lock guard(lock_);
    ++holds_;
    if (device_ && openBuffering_ == SdlAudioSetup::Buffering::Quick)
        steadyForCall(guard);
    wakeLocked();
}

// Closing drops what the server still holds, so the last key's fade is given time to be heard.
// Only a call's own worker waits here, before its first step is placed.
void SdlAudioDevice::steadyForCall(std::unique_lock<std::mutex>& guard)
{
    if (mixer_.isActive())
        return;
    const auto heard = std::chrono::microseconds(unheard_.load() * 1000000 / SoundClock::kFramesPerSecond);
    guard.unlock();
    std::this_thread::sleep_for(heard);
    guard.lock();
    if (device_ && openBuffering_ == SdlAudioSetup::Buffering::Quick && !mixer_.isActive())
        restLocked();
}

std::chrono::milliseconds SdlAudioDevice::restAfterLocked() const
{
    const bool steadierThanAsked = openBuffering_ != SdlAudioSetup::bufferingFor(false);
    return steadierThanAsked ? std::min(restAfter_, kRestAfterCall) : restAfter_;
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
    const std::vector<std::string> names = SdlAudioSetup::listOutputs();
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
    return SdlAudioSetup::deviceNames(false, error);
}

bool SdlAudioDevice::isAwake() const
{
    std::lock_guard guard(lock_);
    return device_ != 0;
}

SdlAudioSetup::Buffering SdlAudioDevice::buffering() const
{
    std::lock_guard guard(lock_);
    return openBuffering_;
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
        const Clock::time_point due = lastBusy_ + restAfterLocked();
        if (Clock::now() < due) {
            changed_.wait_until(guard, std::min(due, Clock::now() + 100ms), [this] { return quitting_; });
            continue;
        }
        if (holds_ > 0 || mixer_.isActive()) {
            lastBusy_ = Clock::now();
            keptAwake_.fetch_add(1);
            continue;
        }
        restLocked();
    }
}

void SdlAudioDevice::forgetThread()
{
    SDL_TLSCleanup();
}
