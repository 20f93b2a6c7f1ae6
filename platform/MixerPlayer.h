#pragma once

#include "AudioPlayer.h"
#include "Mixer.h"

class AudioSink;

// A player whose sound is one voice of a mixer.
class MixerPlayer final : public AudioPlayer {
public:
    MixerPlayer(Mixer& mixer, AudioSink& sink, Mixer::VoiceId voice);
    ~MixerPlayer() override;
    MixerPlayer(const MixerPlayer&) = delete;
    MixerPlayer& operator=(const MixerPlayer&) = delete;

    void setNumberOfLoops(int loops) override;
    void play() override;
    void stop() override;

private:
    Mixer& mixer_;
    AudioSink& sink_;
    const Mixer::VoiceId voice_;
};
