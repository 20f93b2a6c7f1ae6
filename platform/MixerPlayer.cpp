#include "MixerPlayer.h"

#include "AudioSink.h"

MixerPlayer::MixerPlayer(Mixer& mixer, AudioSink& sink, Mixer::VoiceId voice)
    : mixer_(mixer)
    , sink_(sink)
    , voice_(voice)
{
}

MixerPlayer::~MixerPlayer()
{
    mixer_.remove(voice_);
    sink_.soundStopped();
}

void MixerPlayer::setNumberOfLoops(int loops)
{
    mixer_.setLoops(voice_, loops);
}

void MixerPlayer::play()
{
    mixer_.play(voice_);
    sink_.soundStarted();
}

void MixerPlayer::stop()
{
    mixer_.stop(voice_);
    sink_.soundStopped();
}
