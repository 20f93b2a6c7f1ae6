#pragma once

#include "CallCheck.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SdlCaptureDevice;

// A call heard back while it plays, from the monitor of the device it plays on, or from the samples
// as they are rendered into a file, and judged when it has been heard out.
class HearBack {
public:
    // Heard this long after the device has played its last frame: the monitor's own delay.
    static constexpr int kAfterMs = 200;

    explicit HearBack(CallCheck check);
    ~HearBack();
    HearBack(const HearBack&) = delete;
    HearBack& operator=(const HearBack&) = delete;

    // Starts hearing the monitor of the output (the default one for an empty name) before anything
    // plays. False, with the reason, when it has none or it cannot be opened.
    bool listenTo(const std::string& output, std::string& error);
    // The same, with the monitor already found (SdlCaptureDevice::monitorOf).
    bool listenToMonitor(const std::string& monitor, std::string& error);
    // Rendered frames, as they are written.
    void heardRendered(const int16_t* frames, size_t count);
    // Hears on for kAfterMs, stops, and judges what was heard. A monitor that stopped giving sound
    // makes any call not heard as sent.
    CallCheck::Verdict judge();

private:
    void listen();
    void stop();

    CallCheck check_;
    std::unique_ptr<SdlCaptureDevice> device_;
    std::thread listener_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> lost_{false};
    std::mutex feeding_; // the listener feeds the check, judge() reads it
};
