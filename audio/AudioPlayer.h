#pragma once

#include <cstdint>

// One sound made from a WAV image, played by the audio output.
class AudioPlayer {
public:
    // Frames on the output's clock (SoundClock); kNow is the first frame not yet played.
    static constexpr int64_t kNow = -1;
    static constexpr int64_t kEndless = -1;

    virtual ~AudioPlayer() = default;

    // A negative count repeats the sound until it is stopped; 0 plays it once.
    virtual void setNumberOfLoops(int loops) = 0;
    // Starts at the frame, or now if that has passed, and stops `frames` later unless endless:
    // a late start keeps its length. Returns the frame it starts on, or kNow when not known.
    virtual int64_t play(int64_t at = kNow, int64_t frames = kEndless) = 0;
    // Fades out over a few milliseconds from the frame, so that the sound never ends with a click.
    virtual void stop(int64_t at = kNow) = 0;
};
