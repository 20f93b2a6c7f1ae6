#pragma once

#include <atomic>

// A load of contacts as another thread steers and watches it: stopped between two cards or
// files once cancelled, and counted as it goes.
struct ContactLoading {
    std::atomic<bool> cancelled{false};
    std::atomic<int> filesRead{0};
    std::atomic<int> cardsRead{0};
};
