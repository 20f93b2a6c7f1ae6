#pragma once

#include "DetectedEvent.h"
#include "Receiver.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Listening to a sound input on a thread of its own, as the window does: the input is opened,
// heard and closed there, so that neither a start nor a stop ever waits on the device. What is
// heard, the input's level and the end of listening are told from that thread.
class ListenSession {
public:
    struct Handlers {
        // A DTMF key, a selective call or a call tone, at the time its first tone was heard.
        std::function<void(const DetectedEvent& event, std::chrono::system_clock::time_point at)> heard;
        // The loudest sample of the last few milliseconds, 0 to 1, a few dozen times a second.
        std::function<void(float peak)> level;
        // Listening ended by itself: the input could not be opened, went away or fell silent.
        std::function<void(const std::string& why)> ended;
    };

    explicit ListenSession(Handlers handlers);
    // Waits for the threads it started: each ends within a block once told to.
    ~ListenSession();
    ListenSession(const ListenSession&) = delete;
    ListenSession& operator=(const ListenSession&) = delete;

    // Stops what is listening and starts listening to the named input (empty: the default).
    void start(const std::string& inputDevice, Listening listening);
    void stop();
    bool isListening() const;

private:
    struct Run;
    static void listen(const std::shared_ptr<Run>& run);
    static bool hear(const std::shared_ptr<Run>& run, class SdlCaptureDevice& device);
    void reapLocked();

    mutable std::mutex lock_;
    std::shared_ptr<Run> current_;
    std::vector<std::pair<std::shared_ptr<Run>, std::thread>> threads_;
};
