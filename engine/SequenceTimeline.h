#pragma once

#include <atomic>
#include <cstdint>

class SoundClock;

// Where one sequence's steps land on the sound's clock. The first step sits a fixed lead ahead
// of the sound, each step at the end of the one before, and the worker wakes that lead before a
// step is due: a late wake-up within the lead changes nothing that is heard. A longer stall
// moves the rest of the sequence later as a whole, since a start that has passed lands now.
//
// While it lives, the clock keeps running even through silent steps.
class SequenceTimeline {
public:
    // 50 ms: far beyond an ordinary scheduling delay, and not noticeable before a dial string.
    static constexpr int64_t kLeadFrames = 2205;

    SequenceTimeline(SoundClock& clock, const std::atomic<bool>& cancelled);
    ~SequenceTimeline();
    SequenceTimeline(const SequenceTimeline&) = delete;
    SequenceTimeline& operator=(const SequenceTimeline&) = delete;

    // The frame the next step begins on.
    int64_t cursor() const { return cursor_; }
    // No step begins before this frame (the transmitter is not up before it).
    void notBefore(int64_t frame);
    // The frame the last sound placed so far ends on.
    int64_t soundEnd() const { return soundEnd_; }
    // A step that sounded from the frame it landed on, for its length.
    void sounded(int64_t start, int64_t length);
    // A step, or a pause, of silence.
    void skip(int64_t length);
    // Blocks until the next step is due, the lead before it begins.
    void waitForNextStep();
    // Blocks until everything placed so far has been heard.
    void waitForEnd();

private:
    SoundClock& clock_;
    const std::atomic<bool>& cancelled_;
    int64_t cursor_;
    int64_t soundEnd_;
};
