/*
 * Mixes up to kMaxVoices looping 16-bit voices into one stream on a shared frame clock, with every
 * field guarded by one lock. A voice goes Free, Ready (addVoice), Scheduled (play), Sounding
 * (render), Done, and returns to Free only through addVoice or remove once its owner has let go.
 * render starts each voice at the first frame it may, fades it in and out over kFadeFrames, sums
 * the voices with clamping and advances the clock. holdStartsUntil holds back every start, and a
 * stop never moves an earlier stop later.
 */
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
            // Each call sweeps every slot, reclaiming finished voices no owner holds, and takes
            // the first free slot; with no slot free it returns kNoVoice.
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

int64_t Mixer::endOf(const Voice& voice) const
{
    // Example: start 1000, length 441 and no stop end at 1441; a stop at 1200 ends it at 1200
    // instead.
    const int64_t lengthEnd = voice.length == kEndless ? kNever : voice.startAt + voice.length;
    return std::min(lengthEnd, voice.stopAt);
}

void Mixer::setLoops(VoiceId id, int loops)
{
    std::lock_guard guard(lock_);
    if (Voice* voice = find(id))
        voice->loopsLeft = loops;
}

int64_t Mixer::play(VoiceId id, int64_t at, int64_t frames)
{
    std::lock_guard guard(lock_);
    Voice* voice = find(id);
    if (!voice)
        return kNow;
    // A second play returns the start already fixed, without rescheduling.
    if (voice->state == State::Scheduled || voice->state == State::Sounding)
        return voice->startAt;
    if (voice->state != State::Ready)
        return kNow; // played and stopped: a sound plays once
    // Never before the clock or the held start: at 4000 with clock 5000 and hold 6000, it starts
    // at 6000.
    voice->startAt = std::max({at, clock_, earliestStart_});
    voice->length = frames < 0 ? kEndless : frames;
    voice->stopAt = kNever;
    voice->position = 0;
    voice->state = State::Scheduled;
    return voice->startAt;
}

void Mixer::stop(VoiceId id, int64_t at)
{
    std::lock_guard guard(lock_);
    Voice* voice = find(id);
    if (!voice)
        return;
    if (voice->state == State::Ready) {
        voice->state = State::Done;
        return;
    }
    if (voice->state != State::Scheduled && voice->state != State::Sounding)
        return;
    // A stop can only move earlier, and never into the past.
    voice->stopAt = std::min(voice->stopAt, std::max(at, clock_));
    // A voice stopped at or before its start ends without ever being mixed.
    if (voice->state == State::Scheduled && voice->stopAt <= std::max(voice->startAt, clock_))
        voice->state = State::Done;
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
        if (voice->state == State::Scheduled || voice->state == State::Sounding) {
            // Nobody is left to stop an endless sound.
            if (endOf(*voice) == kNever)
                voice->stopAt = clock_;
            // As in stop, a voice that can no longer sound ends at once.
            if (voice->state == State::Scheduled && voice->stopAt <= std::max(voice->startAt, clock_))
                voice->state = State::Done;
        }
        if (voice->state == State::Scheduled || voice->state == State::Sounding)
            return; // the next addVoice frees it once it has ended
        released = std::move(voice->keepAlive);
        *voice = Voice{};
    }
}

int64_t Mixer::clock() const
{
    std::lock_guard guard(lock_);
    return clock_;
}

void Mixer::advanceClock(int64_t frame)
{
    std::lock_guard guard(lock_);
    clock_ = std::max(clock_, frame);
}

void Mixer::holdStartsUntil(int64_t frame)
{
    std::lock_guard guard(lock_);
    earliestStart_ = std::max(earliestStart_, frame);
}

bool Mixer::isActive() const
{
    std::lock_guard guard(lock_);
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& voice) {
        return voice.state == State::Scheduled || voice.state == State::Sounding;
    });
}

void Mixer::render(int16_t* out, int frames) noexcept
{
    std::lock_guard guard(lock_);
    while (frames > 0) {
        // Chunks of at most kPeriodFrames keep the sum array on the stack; 32-bit sums leave
        // headroom before the clamp to 16 bits.
        const int count = std::min(frames, kPeriodFrames);
        int32_t sum[kPeriodFrames] = {};
        for (Voice& voice : voices_) {
            if (voice.state == State::Scheduled || voice.state == State::Sounding)
                mixVoice(voice, sum, clock_, count);
        }
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum[i], INT16_MIN, INT16_MAX));
        clock_ += count;
        out += count;
        frames -= count;
    }
}

void Mixer::mixVoice(Voice& voice, int32_t* sum, int64_t blockStart, int frames) noexcept
{
    int first = 0;
    if (voice.state == State::Scheduled) {
        // Late, because the clock jumped over it or starts were held: it starts as soon as it
        // may, and keeps its length.
        voice.startAt = std::max({voice.startAt, blockStart, earliestStart_});
        // Starting after this block: it stays Scheduled for a later one.
        if (voice.startAt >= blockStart + frames)
            return;
        // Stopped at or before its start: it never sounds.
        if (endOf(voice) <= voice.startAt) {
            voice.state = State::Done;
            return;
        }
        first = static_cast<int>(voice.startAt - blockStart);
        voice.state = State::Sounding;
        onsets_.fetch_add(1, std::memory_order_acq_rel);
    }
    const int64_t end = endOf(voice);
    for (int i = first; i < frames; ++i) {
        const int64_t frame = blockStart + i;
        // The gain is the frames since the start, capped at kFadeFrames, so a voice reaches full
        // level kFadeFrames after it starts.
        int64_t gain = std::min<int64_t>(frame - voice.startAt, kFadeFrames);
        if (frame >= end) {
            // Past the end the fade-out gain falls by one a frame; the lower of the two gains
            // applies, so a voice shorter than its fades never jumps in level.
            const int64_t fadeLeft = kFadeFrames - (frame - end);
            if (fadeLeft <= 0) {
                voice.state = State::Done;
                return;
            }
            gain = std::min(gain, fadeLeft);
        }
        const int32_t sample = voice.samples[voice.position];
        // Truncated toward zero: two crossfading voices never sum beyond the louder one.
        sum[i] += gain == kFadeFrames ? sample : static_cast<int32_t>(sample * gain / kFadeFrames);
        // At the sample's end it wraps: loopsLeft 0 ends the voice, a positive count is spent one
        // per pass, and a negative one loops until stopped.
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
