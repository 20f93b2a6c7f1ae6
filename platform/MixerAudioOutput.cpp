#include "MixerAudioOutput.h"

#include "AudioSink.h"
#include "Mixer.h"
#include "MixerPlayer.h"

#include <SDL.h>

#include <climits>

MixerAudioOutput::MixerAudioOutput(Mixer& mixer, AudioSink& sink)
    : mixer_(mixer)
    , sink_(sink)
{
}

bool MixerAudioOutput::isAvailable()
{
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
    if (!image || size > INT_MAX) {
        error = "The sound image is too large to play";
        return nullptr;
    }
    if (!isAvailable()) {
        error = "No sound output";
        return nullptr;
    }
    SDL_AudioSpec format{};
    Uint8* pcm = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(image, static_cast<int>(size)), 1, &format, &pcm, &length)) {
        error = std::string("Cannot read the sound: ") + SDL_GetError();
        return nullptr;
    }
    std::shared_ptr<const int16_t[]> samples(reinterpret_cast<const int16_t*>(pcm),
                                             [](const int16_t* data) { SDL_FreeWAV(reinterpret_cast<Uint8*>(const_cast<int16_t*>(data))); });
    // The loader accepts these, but the mixer plays only 16-bit mono at its own rate.
    if (format.format != AUDIO_S16LSB || format.channels != 1 || format.freq != Mixer::kSampleRate) {
        error = "The sound is not 16-bit mono at 44100 Hz";
        return nullptr;
    }
    if (length < sizeof(int16_t)) {
        error = "The sound holds no samples";
        return nullptr;
    }
    const Mixer::VoiceId voice = mixer_.addVoice(std::move(samples), static_cast<int32_t>(length / sizeof(int16_t)));
    if (voice == Mixer::kNoVoice) {
        error = "Too many sounds at once";
        return nullptr;
    }
    return std::make_unique<MixerPlayer>(mixer_, sink_, voice);
}
