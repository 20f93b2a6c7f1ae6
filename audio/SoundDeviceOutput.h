#pragma once

#include "AudioOutput.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "SdlAudioDevice.h"

#include <functional>
#include <string>

// The sound device as an output: the mixer its voices play in and SDL's device that pulls it.
// The window makes one and hands it to the engine; it must outlive the engine.
class SoundDeviceOutput final : public AudioOutput {
public:
    SoundDeviceOutput();

    bool isAvailable() override { return output_.isAvailable(); }
    std::unique_ptr<AudioPlayer> initWithData(const uint8_t* image, size_t size, std::string& error) override
    {
        return output_.initWithData(image, size, error);
    }
    SoundClock& clock() override { return output_.clock(); }
    void waitUntilSilent() override { output_.waitUntilSilent(); }

    // Which device it plays through; empty for the system default.
    void setDeviceName(const std::string& name) { device_.setDeviceName(name); }
    // Opens the device if it is not open yet; false with the reason when it cannot be. It may
    // wait on the sound server: call it on a thread of its own, never the window's.
    bool open(std::string& reason);
    // Told with a line when the device went away mid-sound, with an empty line once sound plays
    // again. Called on the device's threads.
    void setOnLost(std::function<void(const std::string& line)> onLost) { device_.setOnLost(std::move(onLost)); }

private:
    Mixer mixer_;
    SdlAudioDevice device_{mixer_};
    MixerAudioOutput output_{mixer_, device_};
};
