/*
 * Forwards each call to its one mixer voice and tells the sink after every start and stop,
 * including the removal when the player is destroyed.
 */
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

int64_t MixerPlayer::play(int64_t at, int64_t frames)
{
    // The mixer may move the start later, and callers get the frame it actually uses.
    const int64_t start = mixer_.play(voice_, at, frames);
    sink_.soundStarted();
    return start;
}

void MixerPlayer::stop(int64_t at)
{
    mixer_.stop(voice_, at);
    sink_.soundStopped();
}
