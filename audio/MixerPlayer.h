/*
 * Declares a player that holds one mixer voice id for its whole life; copying is deleted because
 * each copy's destructor would remove the same voice.
 */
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
    int64_t play(int64_t at, int64_t frames) override;
    void stop(int64_t at) override;

private:
    Mixer& mixer_;
    AudioSink& sink_;
    const Mixer::VoiceId voice_;
};
