#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// Sums the voices that sound into 16-bit mono frames at 44100 Hz.
// render() runs on the audio thread: it only copies, fades and pads with silence;
// it never allocates, frees or logs, and holds the lock only while it mixes one call.
class Mixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kPeriodFrames = 256;
    static constexpr int kMaxVoices = 32;
    // 5 ms: short enough to feel instant, long enough not to click.
    static constexpr int kFadeFrames = 220;

    using VoiceId = int;
    static constexpr VoiceId kNoVoice = -1;

    // The voice keeps the samples alive. kNoVoice when every slot is taken.
    VoiceId addVoice(std::shared_ptr<const int16_t[]> samples, int32_t frames);
    void setLoops(VoiceId voice, int loops);
    void play(VoiceId voice);
    void stop(VoiceId voice);
    // The id is dead afterwards; a voice that still sounds fades out first.
    void remove(VoiceId voice);

    // True while any voice sounds or fades.
    bool isActive() const;
    // How many times a voice began to sound in a rendered period, for latency measurements.
    uint64_t onsetCount() const { return onsets_.load(std::memory_order_acquire); }

    void render(int16_t* out, int frames) noexcept;

private:
    enum class State : uint8_t { Free, Ready, Playing, Fading, Done };

    struct Voice {
        std::shared_ptr<const int16_t[]> keepAlive;
        const int16_t* samples = nullptr;
        int32_t frames = 0;
        int32_t position = 0;
        int loopsLeft = 0;
        int fadeLeft = 0;
        State state = State::Free;
        bool owned = false;
        bool onsetPending = false;
    };

    void mixVoice(Voice& voice, int32_t* sum, int frames) noexcept;
    Voice* find(VoiceId voice);

    mutable std::mutex lock_;
    std::array<Voice, kMaxVoices> voices_{};
    std::atomic<uint64_t> onsets_{0};
};
