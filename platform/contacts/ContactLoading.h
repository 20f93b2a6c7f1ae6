#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// A load of contacts as another thread steers and watches it: stopped between two cards or
// files once cancelled, and within a wait on the address-book service too, and counted as it
// goes.
class ContactLoading {
public:
    // Stops the load. Safe from any thread, any number of times.
    void cancel();
    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    // What cancel() must also do while the reader waits on a service (cancel that wait). Run at
    // once when the load is cancelled already; an empty function takes the last one back, and
    // once it returns the last one is never run again.
    void whileWaiting(std::function<void()> cancelTheWait);

    // The reader's own flag, for loops that take it as it is.
    const std::atomic<bool>& cancelledFlag() const { return cancelled_; }

    std::atomic<int> filesRead{0};
    std::atomic<int> cardsRead{0};

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::function<void()> cancelTheWait_;
};
