#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include "InheritingMutex.h"
#include "SoundClock.h"
#include "SoundFeed.h"

// Sums the voices that sound into 16-bit mono frames at 44100 Hz, on a clock of its own: the
// count of frames rendered so far. Every start and stop lands on an exact frame of that clock,
// wherever it falls inside a rendered block, so a late thread moves a sound but never changes it.
//
// Each start fades in and each stop fades out over kFadeFrames, beginning at the event's frame:
// a tone from S to E is at half level at S + F/2 and at E + F/2, so it measures E - S long, and a
// start on the frame where another tone stops crossfades the two without exceeding either's peak.
//
// render() runs on the audio thread: it only copies, fades and pads with silence; it never
// allocates, frees or logs, and holds the lock only while it mixes one call.
class Mixer final : public SoundFeed {
public:
    static constexpr int kSampleRate = SoundClock::kFramesPerSecond;
    static constexpr int kPeriodFrames = 256;
    static constexpr int kMaxVoices = 32;
    // 5 ms: short enough to feel instant, long enough not to click.
    static constexpr int kFadeFrames = 220;

    using VoiceId = int;
    static constexpr VoiceId kNoVoice = -1;
    // As a frame: the first frame not yet rendered. As a length: until stopped.
    static constexpr int64_t kNow = -1;
    static constexpr int64_t kEndless = -1;

    // The voice keeps the samples alive. kNoVoice when every slot is taken.
    VoiceId addVoice(std::shared_ptr<const int16_t[]> samples, int32_t frames);
    void setLoops(VoiceId voice, int loops);
    // Starts the voice at the frame `at`, and stops it `frames` later unless that is kEndless.
    // A frame already rendered means now, and the stop moves with the start, so the sound keeps
    // its length. Returns the frame it starts on; kNow for a voice that cannot play.
    int64_t play(VoiceId voice, int64_t at = kNow, int64_t frames = kEndless);
    // The earliest stop wins. A voice stopped on or before its start never sounds.
    void stop(VoiceId voice, int64_t at = kNow);
    // The id is dead afterwards. A voice that still sounds ends as it was told to, or fades out
    // now if nothing would end it.
    void remove(VoiceId voice);

    // The next frame to be rendered.
    int64_t clock() const override;
    // Moves the clock forward over frames nobody hears, while the sink was closed.
    void advanceClock(int64_t frame) override;
    // No voice starts before this frame; one placed earlier starts on it, keeping its length.
    // A sound server may drop the first milliseconds of a stream that is only starting.
    void holdStartsUntil(int64_t frame) override;
    // True while any voice sounds, fades or waits for its start.
    bool isActive() const override;
    // How many times a voice began to sound in a rendered period, for latency measurements.
    uint64_t onsetCount() const { return onsets_.load(std::memory_order_acquire); }

    void render(int16_t* out, int frames) noexcept override;

private:
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

    enum class State : uint8_t { Free, Ready, Scheduled, Sounding, Done };

    struct Voice {
        std::shared_ptr<const int16_t[]> keepAlive;
        const int16_t* samples = nullptr;
        int32_t frames = 0;
        int32_t position = 0;
        int loopsLeft = 0;
        int64_t startAt = 0;
        int64_t length = kEndless;
        int64_t stopAt = kNever;
        State state = State::Free;
        bool owned = false;
    };

    int64_t endOf(const Voice& voice) const;
    void mixVoice(Voice& voice, int32_t* sum, int64_t blockStart, int frames) noexcept;
    Voice* find(VoiceId voice);

    mutable InheritingMutex lock_;
    std::array<Voice, kMaxVoices> voices_{};
    int64_t clock_ = 0;
    int64_t earliestStart_ = 0;
    std::atomic<uint64_t> onsets_{0};
};
