#pragma once

#include "AudioOutput.h"

class AudioSink;
class Mixer;

// Reads WAV images with SDL's loader and plays them as voices of a mixer,
// which a sink (the sound device or a renderer) pulls from.
class MixerAudioOutput final : public AudioOutput {
public:
    MixerAudioOutput(Mixer& mixer, AudioSink& sink);

    bool isAvailable() override;
    std::unique_ptr<AudioPlayer> initWithData(const uint8_t* image, size_t size, std::string& error) override;
    // The sink's clock: the frames it pulls from the mixer.
    SoundClock& clock() override;
    void waitUntilSilent() override;

private:
    Mixer& mixer_;
    AudioSink& sink_;
};
