#pragma once

#include "AudioPlayer.h"
#include "SoundClock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Makes players from complete in-memory WAV images.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // False when there is nowhere to play to. Says why once, in the log.
    virtual bool isAvailable() = 0;
    // The image is only read during the call. On failure returns nullptr and sets error.
    virtual std::unique_ptr<AudioPlayer> initWithData(const uint8_t* image, size_t size, std::string& error) = 0;
    // The clock its players' frames count on. Without a sound clock of its own: the threads' clock.
    virtual SoundClock& clock();
    // Blocks until what was told to stop has faded out, for leaving the program. At most a second.
    virtual void waitUntilSilent() {}

    // The process's output: the sound device unless something else was installed.
    static AudioOutput& shared();
    // nullptr restores the sound device.
    static void setShared(AudioOutput* output);
    // Which sound device the process's output plays through; empty for the system default.
    static void setDeviceName(const std::string& name);
    // Opens the sound device if it is not open yet; false with the reason when it cannot be.
    // It may wait on the sound server: call it on a thread of its own, never the window's.
    static bool openDevice(std::string& reason);
    // Told with a line when the device went away mid-sound, with an empty line once sound
    // plays again. Called on the device's threads.
    static void setOnDeviceLost(std::function<void(const std::string& line)> onLost);
};
