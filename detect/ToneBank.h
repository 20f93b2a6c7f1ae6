#pragma once

#include <complex>
#include <vector>

// The complex spectrum of one window of samples at a few fixed frequencies: a direct DFT at
// each, its phase measured from the window's first sample. The amplitude of a steady sine at the
// frequency is |value| (a full window of it reads its peak amplitude).
class ToneBank {
public:
    ToneBank(const std::vector<double>& frequencies, int rate, int window);

    int window() const { return window_; }
    const std::vector<double>& frequencies() const { return frequencies_; }
    // The window ends at `end` in a ring of `size` samples.
    void measure(const float* ring, int size, int end, std::vector<std::complex<double>>& out);

private:
    std::vector<double> frequencies_;
    int window_;
    // Per frequency, the window's cosines then its negated sines, in floats: one pass over the
    // window in order, which the compiler can keep in vector registers.
    std::vector<float> basis_;
    std::vector<float> ordered_; // the window, oldest sample first
};
