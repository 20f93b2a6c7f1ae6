#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

// Samples handed from one thread to another without a lock: an audio callback puts, a reader
// takes. What does not fit is counted, never waited for.
class SampleRing {
public:
    explicit SampleRing(size_t capacity)
        : samples_(capacity + 1)
    {
    }

    // On the one writing thread. Returns how many fitted.
    size_t put(const float* samples, size_t count)
    {
        const size_t head = head_.load(std::memory_order_relaxed);
        const size_t tail = tail_.load(std::memory_order_acquire);
        const size_t room = (tail + samples_.size() - head - 1) % samples_.size();
        const size_t fitting = std::min(count, room);
        for (size_t i = 0; i < fitting; ++i)
            samples_[(head + i) % samples_.size()] = samples[i];
        head_.store((head + fitting) % samples_.size(), std::memory_order_release);
        dropped_.fetch_add(count - fitting, std::memory_order_relaxed);
        return fitting;
    }

    // On the one reading thread.
    size_t take(float* out, size_t most)
    {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t head = head_.load(std::memory_order_acquire);
        const size_t count = std::min(most, (head + samples_.size() - tail) % samples_.size());
        for (size_t i = 0; i < count; ++i)
            out[i] = samples_[(tail + i) % samples_.size()];
        tail_.store((tail + count) % samples_.size(), std::memory_order_release);
        return count;
    }

    // Samples lost because the reader fell behind by more than the capacity.
    size_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::vector<float> samples_;
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
    std::atomic<size_t> dropped_{0};
};
