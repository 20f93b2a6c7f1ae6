#pragma once

#include "AudioSink.h"

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class Mixer;

// The sound device: opened on first use, once per process, and paused while nothing sounds.
class SdlAudioDevice final : public AudioSink {
public:
    explicit SdlAudioDevice(Mixer& mixer);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open(std::string& reason) override;
    void soundStarted() override;
    void soundStopped() override;

private:
    static void fill(void* self, Uint8* stream, int length);
    void pauseWhenSilent();

    Mixer& mixer_;
    std::mutex lock_;
    std::condition_variable wake_;
    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    std::string failure_;
    bool paused_ = true;
    bool stopPending_ = false;
    bool quitting_ = false;
    std::thread pauser_;
};
