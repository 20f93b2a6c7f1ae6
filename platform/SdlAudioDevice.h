#pragma once

#include "AudioSink.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Mixer;

// The sound device. SDL's audio thread pulls the mixer, and the frames it pulls are the sound's
// clock. Once nothing has sounded for a while the device is closed, so that no thread wakes at
// rest; the next sound opens it again. While it is closed the clock runs on the system clock.
class SdlAudioDevice final : public AudioSink {
public:
    static constexpr std::chrono::milliseconds kRestAfter{2000};

    explicit SdlAudioDevice(Mixer& mixer, std::chrono::milliseconds restAfter = kRestAfter);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open(std::string& reason) override;
    void soundStarted() override;
    void soundStopped() override;

    int64_t frame() override;
    void waitForFrame(int64_t target, const std::atomic<bool>* cancelled) override;
    void keepRunning() override;
    void letRest() override;

    // True while SDL's audio thread runs.
    bool isAwake() const;

    // The device to play through, by the name outputDevices() gives; empty for the system's default.
    // A device that is not there leaves the default playing, with one log line. Takes effect at
    // once, even mid-sound: the clock carries on.
    void setDeviceName(const std::string& name);
    std::string deviceName() const;

    // The output devices there are, by name. Empty with the reason when sound is not available.
    static std::vector<std::string> outputDevices(std::string& error);

private:
    using Clock = std::chrono::steady_clock;

    static void fill(void* self, Uint8* stream, int length);
    static int64_t framesSince(Clock::time_point then);
    int64_t frameLocked() const;
    bool startLocked();
    void chooseLocked();
    void wakeLocked();
    void restLocked();
    void restWhenIdle();

    Mixer& mixer_;
    const std::chrono::milliseconds restAfter_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    SDL_AudioDeviceID device_ = 0; // open and playing; 0 while resting
    bool tried_ = false;
    bool available_ = false;
    bool wakeFailed_ = false;
    std::string failure_;
    std::string deviceName_; // as asked for
    std::string openName_;   // as opened: empty for the default
    int holds_ = 0;
    Clock::time_point lastBusy_;
    int64_t restFrame_ = 0;
    Clock::time_point restSince_;
    bool quitting_ = false;
    std::thread rester_;
};
