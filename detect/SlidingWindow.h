#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// The last window of a stream, looked at every quarter of a window: the detectors measure 12.8 ms
// of sound, about 3 ms apart, whatever blocks the stream comes in.
class SlidingWindow {
public:
    static constexpr double kSeconds = 0.0128;

    explicit SlidingWindow(int rate)
        : ring_(static_cast<size_t>(std::max(8, static_cast<int>(std::lround(rate * kSeconds)))), 0.0f)
        , hop_(std::max(1, size() / 4))
    {
    }

    // Calls look() each time the window has moved on by a hop.
    template <typename Look>
    void feed(const float* samples, size_t count, Look look)
    {
        for (size_t i = 0; i < count; ++i) {
            ring_[static_cast<size_t>(end_)] = samples[i];
            if (++end_ == size())
                end_ = 0;
            ++samples_;
            if (++sinceHop_ == hop_) {
                sinceHop_ = 0;
                look();
            }
        }
    }

    int size() const { return static_cast<int>(ring_.size()); }
    int hop() const { return hop_; }
    // The samples, in a ring whose oldest sample is at end().
    const float* ring() const { return ring_.data(); }
    int end() const { return end_; }
    // The stream's index of the window's first sample.
    int64_t first() const { return samples_ - size(); }
    double energy() const
    {
        double sum = 0;
        for (const float sample : ring_)
            sum += static_cast<double>(sample) * sample;
        return sum;
    }

private:
    std::vector<float> ring_;
    int hop_;
    int end_ = 0;
    int sinceHop_ = 0;
    int64_t samples_ = 0;
};
