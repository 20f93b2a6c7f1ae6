#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A stream brought down to the receiver's own rate. Every tone the detectors listen for lies
// below 2700 Hz, so they hear 8000 samples a second whatever the input's rate: the same sound,
// and at 44100 Hz a twentieth of the work. A Kaiser-windowed low-pass (flat to 2800 Hz, 60 dB
// down from 5200 Hz, where aliases would land on the tones) is evaluated where each output
// sample falls between the input samples, one sample at a time, so that the output does not
// depend on the blocks the input came in.
class Decimator {
public:
    static constexpr int kRate = 8000;

    explicit Decimator(int inputRate);

    // Appends the output samples the input makes ready.
    void feed(const float* samples, size_t count, std::vector<float>& out);
    // The input has ended: what is left comes out as if silence followed.
    void finish(std::vector<float>& out);

private:
    void produce(int64_t inputEnd, std::vector<float>& out);

    const int inputRate_;
    int half_ = 0;               // taps either side of an output's position
    std::vector<float> table_;   // per phase, 2 * half_ taps
    std::vector<float> input_;   // the input from index base_ on
    int64_t base_ = 0;
    int64_t received_ = 0;       // input samples fed
    int64_t produced_ = 0;       // output samples made
};
