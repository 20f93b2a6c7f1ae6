#pragma once

#include "Transmitter.h"

#include <functional>
#include <memory>

// One sequence's transmission: keyed for as long as the hold lives, released after the last sound.
class TransmitHold {
public:
    // Without a transmitter nothing is keyed and every frame is free. The wait for the radio ends
    // early once cancelled says so.
    TransmitHold(std::shared_ptr<Transmitter> transmitter, SoundClock& clock, const std::function<bool()>& cancelled = {})
        : transmitter_(std::move(transmitter))
    {
        if (transmitter_) {
            firstFrame_ = transmitter_->begin(clock, cancelled);
            cuts_ = transmitter_->cuts();
        } else {
            firstFrame_ = 0;
        }
    }
    ~TransmitHold() { end(lastFrame_); }
    TransmitHold(const TransmitHold&) = delete;
    TransmitHold& operator=(const TransmitHold&) = delete;

    // False when the radio could not be keyed: nothing may sound.
    bool isOn() const { return firstFrame_.has_value(); }
    // The first frame a tone may start on.
    int64_t firstFrame() const { return firstFrame_.value_or(0); }
    // How loud a lead-in plays up to the first frame, for a radio keyed by voice; 0 for none.
    double leadInLevel() const { return transmitter_ ? transmitter_->timing().leadInLevel : 0; }
    // True once the watchdog cut the transmission short.
    bool wasCut() const { return transmitter_ && transmitter_->cuts() != cuts_; }
    // The last sound ends on this frame; the radio is released after the tail. Once only.
    void end(int64_t frame)
    {
        if (transmitter_ && firstFrame_)
            transmitter_->end(frame);
        firstFrame_.reset();
    }
    // Where the last sound ends if the hold ends by leaving its scope.
    void setLastFrame(int64_t frame) { lastFrame_ = frame; }

private:
    std::shared_ptr<Transmitter> transmitter_;
    std::optional<int64_t> firstFrame_;
    uint64_t cuts_ = 0;
    int64_t lastFrame_ = 0;
};
