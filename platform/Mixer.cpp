#include "Mixer.h"

#include <algorithm>
#include <utility>

Mixer::VoiceId Mixer::addVoice(std::shared_ptr<const int16_t[]> samples, int32_t frames)
{
    if (!samples || frames <= 0)
        return kNoVoice;
    // Samples of finished voices are freed here, out of the audio thread and out of the lock.
    std::shared_ptr<const int16_t[]> finished[kMaxVoices];
    VoiceId chosen = kNoVoice;
    {
        std::lock_guard guard(lock_);
        for (int i = 0; i < kMaxVoices; ++i) {
            Voice& voice = voices_[static_cast<size_t>(i)];
            if (!voice.owned && voice.state == State::Done) {
                finished[i] = std::move(voice.keepAlive);
                voice = Voice{};
            }
            if (chosen == kNoVoice && voice.state == State::Free) {
                chosen = i;
                voice.keepAlive = std::move(samples);
                voice.samples = voice.keepAlive.get();
                voice.frames = frames;
                voice.state = State::Ready;
                voice.owned = true;
            }
        }
    }
    return chosen;
}

Mixer::Voice* Mixer::find(VoiceId voice)
{
    if (voice < 0 || voice >= kMaxVoices)
        return nullptr;
    Voice& found = voices_[static_cast<size_t>(voice)];
    return found.owned ? &found : nullptr;
}

void Mixer::setLoops(VoiceId id, int loops)
{
    std::lock_guard guard(lock_);
    if (Voice* voice = find(id))
        voice->loopsLeft = loops;
}

void Mixer::play(VoiceId id)
{
    std::lock_guard guard(lock_);
    Voice* voice = find(id);
    if (!voice || voice->state == State::Playing)
        return;
    voice->state = State::Playing;
    voice->onsetPending = true;
}

void Mixer::stop(VoiceId id)
{
    std::lock_guard guard(lock_);
    Voice* voice = find(id);
    if (voice && voice->state == State::Playing) {
        voice->state = State::Fading;
        voice->fadeLeft = kFadeFrames;
    } else if (voice && voice->state == State::Ready) {
        voice->state = State::Done;
    }
}

void Mixer::remove(VoiceId id)
{
    std::shared_ptr<const int16_t[]> released;
    {
        std::lock_guard guard(lock_);
        Voice* voice = find(id);
        if (!voice)
            return;
        voice->owned = false;
        if (voice->state == State::Playing) {
            voice->state = State::Fading;
            voice->fadeLeft = kFadeFrames;
        }
        if (voice->state == State::Fading)
            return; // the next addVoice frees it once the fade is done
        released = std::move(voice->keepAlive);
        *voice = Voice{};
    }
}

bool Mixer::isActive() const
{
    std::lock_guard guard(lock_);
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& voice) {
        return voice.state == State::Playing || voice.state == State::Fading;
    });
}

void Mixer::render(int16_t* out, int frames) noexcept
{
    std::lock_guard guard(lock_);
    while (frames > 0) {
        const int count = std::min(frames, kPeriodFrames);
        int32_t sum[kPeriodFrames] = {};
        for (Voice& voice : voices_) {
            if (voice.state == State::Playing || voice.state == State::Fading)
                mixVoice(voice, sum, count);
        }
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum[i], INT16_MIN, INT16_MAX));
        out += count;
        frames -= count;
    }
}

void Mixer::mixVoice(Voice& voice, int32_t* sum, int frames) noexcept
{
    if (voice.onsetPending) {
        voice.onsetPending = false;
        onsets_.fetch_add(1, std::memory_order_acq_rel);
    }
    for (int i = 0; i < frames; ++i) {
        int32_t sample = voice.samples[voice.position];
        if (voice.state == State::Fading) {
            sample = sample * voice.fadeLeft / kFadeFrames;
            if (--voice.fadeLeft == 0) {
                voice.state = State::Done;
                sum[i] += sample;
                return;
            }
        }
        sum[i] += sample;
        if (++voice.position == voice.frames) {
            voice.position = 0;
            if (voice.loopsLeft == 0) {
                voice.state = State::Done;
                return;
            }
            if (voice.loopsLeft > 0)
                --voice.loopsLeft;
        }
    }
}
