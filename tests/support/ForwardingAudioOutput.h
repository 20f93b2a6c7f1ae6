#pragma once

#include "AudioOutput.h"

#include <atomic>

// An output that plays on another, which a test may change while one engine lives on: the screen
// tests keep one engine for the application and give each test a fresh recorder.
class ForwardingAudioOutput final : public AudioOutput {
public:
    explicit ForwardingAudioOutput(AudioOutput& target)
        : target_(&target)
    {
    }

    // From now on; players made before stay on the output they were made on.
    void setTarget(AudioOutput& target) { target_.store(&target); }

    bool isAvailable() override { return target_.load()->isAvailable(); }
    std::unique_ptr<AudioPlayer> initWithData(const uint8_t* image, size_t size, std::string& error) override
    {
        return target_.load()->initWithData(image, size, error);
    }
    SoundClock& clock() override { return target_.load()->clock(); }
    void waitUntilSilent() override { target_.load()->waitUntilSilent(); }

private:
    std::atomic<AudioOutput*> target_;
};
