#pragma once

#include "DetectedEvent.h"
#include "SlidingWindow.h"
#include "ToneBank.h"

#include <complex>
#include <cstdint>
#include <vector>

// Hears DTMF keys in a stream of mono samples, to ITU-T Q.24: each tone within 1.5 % of its
// frequency is taken and beyond 3.5 % refused, a twist from +4 dB to -8 dB is taken, a key of
// 40 ms is taken and one of 23 ms refused, a drop-out of 10 ms is bridged and a pause of 40 ms
// separates two equal keys. A key is reported once it has ended, with its start and length.
//
// A window of 12.8 ms is measured every quarter of it. A window is a key's when its two tones,
// one of each group, carry most of the window's energy: noise and single tones do not. Over the
// whole key they must carry more still: in speech, two harmonics can pass through a key's tones
// together for a while, but never as alone as a key's; and a key's tones hold their pitch, where
// two sweeping tones passing a key's pair do not.
// How long a key lasted is told by the windows that are its; its frequencies by how fast the
// phase of each tone turns from one window to the next.
class DtmfDetector {
public:
    explicit DtmfDetector(int rate);

    // Samples from -1 to 1, in blocks of any size: the events do not depend on it.
    void feed(const float* samples, size_t count, std::vector<DetectedEvent>& events);
    // The input has ended: a key still sounding ends here.
    void finish(std::vector<DetectedEvent>& events);

private:
    struct Run {
        int key = -1;       // row * 4 + column, or -1 while no key runs
        int64_t first = 0;  // the first and last windows (their first samples) that were the key's
        int64_t last = 0;
        int64_t offSince = -1; // the first window since `last` that was not the key's
        double drift[2] = {0, 0}; // the tones' frequency offsets, summed over `turns`
        double drift2[2] = {0, 0}; // and their squares
        int turns = 0;
        double share = 0;   // the key's share of each of its windows' energy, summed
        int windows = 0;
    };

    void analyse(std::vector<DetectedEvent>& events);
    // The key the window holds, or -1, and the share of the window's energy in its two tones.
    int keyOf(const std::vector<std::complex<double>>& bins, double energy, double& share) const;
    void follow(int key, std::vector<DetectedEvent>& events);
    void end(std::vector<DetectedEvent>& events);
    double offsetOf(int bin) const;

    const int rate_;
    SlidingWindow window_;
    ToneBank bank_;
    const int hop_;
    std::vector<std::complex<double>> bins_;
    std::vector<std::complex<double>> previous_;
    int previousKey_ = -1;
    Run run_;
};
