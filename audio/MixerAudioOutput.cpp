/*
 * Turns WAV images into mixer voices and hands each back as a MixerPlayer bound to that voice and
 * the sink. Availability means the sink opens, and waiting for silence checks the mixer once per
 * mixer period on the sink's own frame clock.
 */
#include "MixerAudioOutput.h"

#include "AudioSink.h"
#include "Mixer.h"
#include "MixerPlayer.h"
#include "SdlWav.h"

#include <climits>

MixerAudioOutput::MixerAudioOutput(Mixer& mixer, AudioSink& sink)
    : mixer_(mixer)
    , sink_(sink)
{
}

bool MixerAudioOutput::isAvailable()
{
    // Only whether the sink opened counts; the reason it gives for failing is dropped.
    std::string reason;
    return sink_.open(reason);
}

SoundClock& MixerAudioOutput::clock()
{
    return sink_;
}

void MixerAudioOutput::waitUntilSilent()
{
    // A sound that nobody stopped would keep it waiting: about a second of periods is the most.
    for (int period = 0; period < 200 && mixer_.isActive(); ++period)
        sink_.waitForFrame(sink_.frame() + Mixer::kPeriodFrames);
}

std::unique_ptr<AudioPlayer> MixerAudioOutput::initWithData(const uint8_t* image, size_t size, std::string& error)
{
    // A null image, or one over INT_MAX bytes, is refused before the sink is opened or anything is
    // decoded.
    if (!image || size > INT_MAX) {
        error = "The sound image is too large to play";
        return nullptr;
    }
    if (!isAvailable()) {
        error = "No sound output";
        return nullptr;
    }
    int32_t frames = 0;
    std::shared_ptr<const int16_t[]> samples = SdlWav::read16BitMono(image, size, Mixer::kSampleRate, frames, error);
    if (!samples)
        return nullptr;
    const Mixer::VoiceId voice = mixer_.addVoice(std::move(samples), frames);
    if (voice == Mixer::kNoVoice) {
        error = "Too many sounds at once";
        return nullptr;
    }
    return std::make_unique<MixerPlayer>(mixer_, sink_, voice);
}
