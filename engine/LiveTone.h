#pragma once

#include "AudioPlayer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class AVBufferPlayer;
class SequenceWorkers;
class ToneVoice;
class Transmitter;

// The tone that sounds while a key is held. With a radio the key keys it first and the tone starts
// once the radio is up; the radio may take its time, so the keying waits on a worker and the
// finger's thread never does. A release, a new press or leaving overtakes a keying under way.
class LiveTone {
public:
    LiveTone(ToneVoice& voice, SequenceWorkers& workers, const std::atomic<bool>& quitting);

    // The owner is kept alive by the keying worker. Without a radio the tone sounds at once.
    void press(std::unique_ptr<AVBufferPlayer> tone, std::shared_ptr<Transmitter> radio, std::shared_ptr<void> owner);
    // The tone ends on that frame (kNow: as soon as the output can), and the radio it keyed is
    // released after it.
    void release(int64_t at, Transmitter* radio);
    // The frame the last pressed tone began on, for holding it a set time.
    int64_t startFrame() const { return startFrame_.load(); }

private:
    void key(uint64_t press, Transmitter& radio, std::unique_ptr<AVBufferPlayer> tone);
    void playLocked(std::unique_ptr<AVBufferPlayer> tone, int64_t at);

    ToneVoice& voice_;
    SequenceWorkers& workers_;
    const std::atomic<bool>& quitting_;
    std::mutex lock_; // orders a press, its keying and its release
    std::atomic<uint64_t> press_{0};
    std::atomic<bool> holding_{false};
    std::atomic<int64_t> startFrame_{0};
};
