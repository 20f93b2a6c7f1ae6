#pragma once

#include <cstdint>

// Where a sound device pulls its frames from: 16-bit mono at SoundClock::kFramesPerSecond, on a
// clock that counts the frames pulled. The device adapter knows our mixer only through this.
class SoundFeed {
public:
    virtual ~SoundFeed() = default;

    // Fills every frame. Runs on the device's own thread: it must not block long, allocate or log.
    virtual void render(int16_t* out, int frames) noexcept = 0;
    // The next frame to be rendered.
    virtual int64_t clock() const = 0;
    // Moves the clock forward over frames nobody hears, while the device was closed.
    virtual void advanceClock(int64_t frame) = 0;
    // Nothing starts before this frame: a sound server may drop the first milliseconds of a stream.
    virtual void holdStartsUntil(int64_t frame) = 0;
    // True while anything sounds, fades or waits for its start.
    virtual bool isActive() const = 0;
};
