/*
 * Measures a window at fixed frequencies as one DFT term each. The constructor precomputes, per
 * frequency, 2/window times the cosines and negated sines. measure unrolls the ring into ordered_,
 * oldest sample first, and takes two dot products per frequency.
 */
#include "ToneBank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A dot product in four running sums: independent additions the processor can overlap.
double dot(const float* a, const float* b, int count)
{
    // The lanes add in float and are summed in double. The last count % 4 products are added in
    // double.
    float sums[4] = {0, 0, 0, 0};
    int n = 0;
    for (; n + 4 <= count; n += 4) {
        for (int lane = 0; lane < 4; ++lane)
            sums[lane] += a[n + lane] * b[n + lane];
    }
    double total = static_cast<double>(sums[0]) + sums[1] + sums[2] + sums[3];
    for (; n < count; ++n)
        total += static_cast<double>(a[n]) * b[n];
    return total;
}

} // namespace

ToneBank::ToneBank(const std::vector<double>& frequencies, int rate, int window)
    : frequencies_(frequencies)
    , window_(window)
    , basis_(frequencies.size() * 2 * static_cast<size_t>(window))
    , ordered_(static_cast<size_t>(window))
{
    for (size_t k = 0; k < frequencies.size(); ++k) {
        float* cosines = &basis_[k * 2 * static_cast<size_t>(window)];
        float* sines = cosines + window;
        const double step = 2.0 * std::numbers::pi * frequencies[k] / rate;
        for (int n = 0; n < window; ++n) {
            // Scaling by 2/window makes a full window of a sine with amplitude A read about A.
            const std::complex<double> value = std::polar(2.0 / window, -step * n);
            cosines[n] = static_cast<float>(value.real());
            sines[n] = static_cast<float>(value.imag());
        }
    }
}

void ToneBank::measure(const float* ring, int size, int end, std::vector<std::complex<double>>& out)
{
    out.assign(frequencies_.size(), {});
    // C++ % can be negative, so size is added back. For example, with size 102, window 102 and end
    // 5, start is 5: ring[5..101] is copied, then ring[0..4].
    const int start = ((end - window_) % size + size) % size;
    const int first = std::min(window_, size - start);
    std::copy(ring + start, ring + start + first, ordered_.begin());
    std::copy(ring, ring + (window_ - first), ordered_.begin() + first);
    for (size_t k = 0; k < frequencies_.size(); ++k) {
        const float* cosines = &basis_[k * 2 * static_cast<size_t>(window_)];
        // The real part comes from the cosines and the imaginary part from the negated sines.
        out[k] = {dot(ordered_.data(), cosines, window_), dot(ordered_.data(), cosines + window_, window_)};
    }
}
