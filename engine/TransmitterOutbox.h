#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

// What a transmitter has to tell its listeners (errors, the link's status, a cut transmission),
// kept in order until the transmitter's lock is let go. It has no lock of its own: the owner's
// lock guards it, and flush() lets that lock go while a listener is told.
class TransmitterOutbox {
public:
    using Listener = std::function<void(const std::string& line)>;

    void setOnCut(std::function<void()> onCut) { onCut_ = std::move(onCut); }
    void setOnError(Listener onError) { onError_ = std::move(onError); }
    // The new listener hears where the link stands once: a status still on its way is that one.
    void setOnStatus(Listener onStatus);

    void error(const std::string& line) { pending_.push_back({Told::Error, line}); }
    // Told once a change, so that a link that keeps failing the same way says it once.
    void status(const std::string& line);
    // What was said of the trouble no longer holds.
    void clearStatus();
    void cut(const std::string& line) { pending_.push_back({Told::Cut, line}); }

    // Tells everything pending, the guard's lock let go around each listener.
    void flush(std::unique_lock<std::mutex>& guard);

private:
    enum class Told { Error, Status, Cut };
    struct Message {
        Told kind;
        std::string line;
    };

    std::deque<Message> pending_;
    std::string lastStatus_;
    bool telling_ = false; // a thread is telling what is pending
    std::function<void()> onCut_;
    Listener onError_;
    Listener onStatus_;
};
