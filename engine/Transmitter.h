#pragma once

#include "TransmitTiming.h"
#include "TransmitterOutbox.h"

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
// The radio has a thread of its own: it opens the line, sends every command and reads the radio
// back, so no caller ever waits on the radio longer than it chose to. It never stays keyed: the
// first command on every connection is a release; a release is confirmed by reading the radio back
// where the line can, and tried again until it is; a keying that failed or came too late is
// released; a watchdog cuts a transmission that runs past its limit; and leaving releases it.
// Nothing goes out unkeyed: while keyed, a radio that can say is asked now and then, and a
// transmission whose radio reads released or whose line was lost is cut.
class Transmitter {
public:
    enum class Link { Connecting, Ready, NotAnswering, Unusable };

    // When a wait for the radio is worth a word.
    static constexpr double kSpeakAfterSeconds = 1.0;
    // How long leaving tries to confirm the release.
    static constexpr double kLeaveSeconds = 5.0;

    Transmitter(std::unique_ptr<PushToTalk> ptt, TransmitTiming timing);
    // Releases the radio, trying for at most kLeaveSeconds.
    ~Transmitter();
    Transmitter(const Transmitter&) = delete;
    Transmitter& operator=(const Transmitter&) = delete;

    const TransmitTiming& timing() const { return timing_; }

    // Keys (waiting until the radio took it, at most timing().answer or until cancelled says so) and
    // returns the first frame a tone may start on. nullopt when the radio was not keyed: nothing
    // may be sent then, and the reason was told.
    std::optional<int64_t> begin(SoundClock& clock, const std::function<bool()>& cancelled = {});
    // The transmission's last sound ends on this frame.
    void end(int64_t frame);
    // For leaving: waits until every transmission ended and the release was confirmed, for at
    // most the tail, the stalled-clock grace and the given seconds. False when it was not: then
    // leaving waits no longer than the radio's command under way.
    bool finish(double seconds = kLeaveSeconds);
    // Waits until the line is open or cannot be, for at most the given seconds or until cancelled.
    Link waitUntilOpen(double seconds, const std::atomic<bool>* cancelled);

    Link link() const;
    // Why the link is not ready, or why the last command failed.
    std::string problem() const;
    // Confirmed keyed.
    bool isKeyed() const;
    // A key command went out (or is going out) whose release is not confirmed.
    bool mayBeKeyed() const;
    // The frame on which the radio was last keyed.
    int64_t keyedFrame() const;
    // Counts the watchdog's releases, so that a sequence sees its transmission was cut.
    uint64_t cuts() const { return cuts_.load(); }

    // Called on the transmitter's own thread after the watchdog cut a transmission.
    void setOnCut(std::function<void()> onCut);
    // Called with one line when the radio could not be keyed or released, or was cut.
    void setOnError(std::function<void(const std::string&)> onError);
    // Called with a line on what the link is doing while it is not simply ready (connecting,
    // waited for, not answering, cannot be used), and with an empty line once it is ready again.
    void setOnStatus(std::function<void(const std::string&)> onStatus);

private:
    using Clock = std::chrono::steady_clock;
    enum class Radio { Unknown, Off, On };

    void run();
    bool openLocked(std::unique_lock<std::mutex>& guard);
    void commandLocked(std::unique_lock<std::mutex>& guard, bool key);
    void failedLocked(bool key, const std::string& error);
    bool watchdogLocked();
    bool checkKeyedLocked(std::unique_lock<std::mutex>& guard);
    void cutLocked(const std::string& line);
    void loseLineLocked(const std::string& error);
    void settleReleaseLocked();
    void waitLocked(std::unique_lock<std::mutex>& guard);
    bool wantsKeyedLocked() const;
    bool mayStillBeKeyedLocked() const { return radio_ != Radio::Off && sentKey_; }
    std::optional<int64_t> refuseLocked(std::unique_lock<std::mutex>& guard, const std::string& why);
    Clock::time_point backoffLocked();

    std::unique_ptr<PushToTalk> ptt_;
    const TransmitTiming timing_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    SoundClock* clock_ = nullptr;

    Link link_ = Link::Connecting;
    std::string problem_;      // why the link is not ready, or why the last keying failed
    Radio radio_ = Radio::Unknown;
    bool sentKey_ = false;     // a key command went out since the last confirmed release
    bool releaseTrouble_ = false;
    int failures_ = 0;         // in a row, for the backoff
    Clock::time_point retryAt_;
    uint64_t keyFailures_ = 0; // begin() waiters give up when it moves
    bool refused_ = false;     // the holds now waiting were refused: no new try for them

    int holds_ = 0;
    bool cut_ = false;
    int64_t keyedFrame_ = 0;
    Clock::time_point keyedSince_;
    Clock::time_point checkAt_; // the next look at whether the radio is still keyed
    std::optional<int64_t> releaseAt_;
    Clock::time_point releaseBy_; // on the wall clock, in case the sound's clock stands still
    bool quitting_ = false;
    bool gaveUp_ = false; // a finish() waited its time in vain
    Clock::time_point quitBy_;
    TransmitterOutbox outbox_; // told once the lock is let go

    std::atomic<uint64_t> cuts_{0};
    std::thread thread_;
};
