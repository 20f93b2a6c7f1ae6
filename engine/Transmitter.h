#pragma once

#include "TransmitTiming.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class PushToTalk;
class SoundClock;

// Keys the transmitter around what sounds, on the sound's clock: the first tone of a transmission
// starts its delay after the radio confirmed keying, and the radio is released its tail after the
// last tone ends. Overlapping transmissions (a held button during a call) share one keying.
//
// It never stays keyed: releasing waits on the sound's clock, but gives up waiting once the
// clock has stopped moving; a watchdog releases a transmission that runs past its limit; and the
// end of the program releases it.
class Transmitter {
public:
    Transmitter(std::unique_ptr<PushToTalk> ptt, TransmitTiming timing);
    // Releases the radio at once.
    ~Transmitter();
    Transmitter(const Transmitter&) = delete;
    Transmitter& operator=(const Transmitter&) = delete;

    const TransmitTiming& timing() const { return timing_; }

    // Keys (blocking until the radio took it) and returns the first frame a tone may start on.
    // nullopt when the radio could not be keyed: nothing may be sent then.
    std::optional<int64_t> begin(SoundClock& clock);
    // The transmission's last sound ends on this frame.
    void end(int64_t frame);
    // For leaving: waits until every transmission ended and the radio was released after its tail.
    void finish();

    bool isKeyed() const;
    // The frame on which the radio was last keyed.
    int64_t keyedFrame() const;
    // Counts the watchdog's releases, so that a sequence sees its transmission was cut.
    uint64_t cuts() const { return cuts_.load(); }

    // Called on the transmitter's own thread after the watchdog released the radio.
    void setOnCut(std::function<void()> onCut);
    // Called with one line when the radio could not be keyed or released.
    void setOnError(std::function<void(const std::string&)> onError);

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void releaseLocked(std::unique_lock<std::mutex>& guard);
    void report(const std::string& line);

    std::unique_ptr<PushToTalk> ptt_;
    const TransmitTiming timing_;
    mutable std::mutex lock_; // also held across each command to the radio, so they keep their order
    std::condition_variable changed_;
    SoundClock* clock_ = nullptr;
    int holds_ = 0;
    bool keyed_ = false;
    int64_t keyedFrame_ = 0;
    Clock::time_point keyedSince_;
    std::optional<int64_t> releaseAt_;
    Clock::time_point releaseBy_; // on the wall clock, in case the sound's clock stands still
    bool quitting_ = false;
    std::atomic<uint64_t> cuts_{0};
    std::function<void()> onCut_;
    std::function<void(const std::string&)> onError_;
    std::thread thread_;
};
