#include "ToneBank.h"

#include <cmath>
#include <numbers>

ToneBank::ToneBank(const std::vector<double>& frequencies, int rate, int window)
    : frequencies_(frequencies)
    , window_(window)
{
    basis_.reserve(frequencies.size());
    for (const double frequency : frequencies) {
        std::vector<std::complex<double>> row(static_cast<size_t>(window));
        const double step = 2.0 * std::numbers::pi * frequency / rate;
        for (int n = 0; n < window; ++n)
            row[static_cast<size_t>(n)] = std::polar(2.0 / window, -step * n);
        basis_.push_back(std::move(row));
    }
}

void ToneBank::measure(const float* ring, int size, int end, std::vector<std::complex<double>>& out) const
{
    out.assign(frequencies_.size(), {});
    const int start = ((end - window_) % size + size) % size;
    for (size_t k = 0; k < basis_.size(); ++k) {
        const std::complex<double>* row = basis_[k].data();
        double re = 0;
        double im = 0;
        int at = start;
        for (int n = 0; n < window_; ++n) {
            re += ring[at] * row[n].real();
            im += ring[at] * row[n].imag();
            if (++at == size)
                at = 0;
        }
        out[k] = {re, im};
    }
}
