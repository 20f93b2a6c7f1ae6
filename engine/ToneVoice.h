#pragma once

#include "ToneSettings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class AVBufferPlayer;
class AudioOutput;
class SoundClock;

// The engine's one voice: it makes tones at the stored rate and level and plays one at a time,
// each crossfading into the one it replaces. Its busy flag is the engine's.
class ToneVoice {
public:
    // It plays on the output, which must outlive it.
    ToneVoice(const ToneSettings& settings, AudioOutput& output);
    ~ToneVoice();
    ToneVoice(const ToneVoice&) = delete;
    ToneVoice& operator=(const ToneVoice&) = delete;

    // A tone of one second that loops; nullptr when it cannot be made (the reason is logged).
    // Made outside the voice's lock: a stop never waits for synthesis.
    std::unique_ptr<AVBufferPlayer> make(int32_t freq1, int32_t freq2, bool dual, float level = 1.0f) const;
    // Frames on the output's clock; kNow for as soon as possible, kEndless until stopped. Returns
    // the frame the tone starts on, or kNow when that is not known. Busy from here on.
    int64_t start(std::unique_ptr<AVBufferPlayer> tone, int64_t at, int64_t frames);
    // What sounds ends on that frame, and the voice is no longer busy.
    void stop(int64_t at);
    // A quiet tone from now until the first frame of a transmission, for a radio keyed by voice.
    void leadIn(double level, int64_t until);

    AudioOutput& output() const { return output_; }
    // The clock the voice's frames count on: the output's.
    SoundClock& clock() const;
    bool isPlaying() const { return playing_.load(); }
    void setPlaying(bool playing) { playing_.store(playing); }

private:
    const ToneSettings& settings_;
    AudioOutput& output_;
    std::mutex lock_;
    std::unique_ptr<AVBufferPlayer> player_;
    std::atomic<bool> playing_{false};
};
