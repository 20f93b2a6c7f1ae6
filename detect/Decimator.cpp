#include "Decimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kCutoffHz = 4000;     // half way between the pass band and the stop band
constexpr double kTransitionHz = 2400; // 2800 to 5200 Hz
constexpr double kKaiserBeta = 5.65;   // about 60 dB down in the stop band
constexpr int kPhases = 512;           // an output lands within 1/1024 of an input sample of its place
constexpr size_t kKeepAtMost = 8192;   // input samples kept before the used ones are dropped

double besselI0(double x)
{
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

} // namespace

Decimator::Decimator(int inputRate)
    : inputRate_(inputRate)
{
    if (inputRate_ == kRate)
        return;
    // Kaiser's estimate of the length for the attenuation and the transition.
    const double length = (60.0 - 8.0) / (2.285 * 2 * std::numbers::pi * kTransitionHz / inputRate_);
    half_ = static_cast<int>(std::ceil(length / 2));
    const double cutoff = kCutoffHz / inputRate_;
    table_.resize(static_cast<size_t>(kPhases) * 2 * static_cast<size_t>(half_));
    for (int phase = 0; phase < kPhases; ++phase) {
        float* row = &table_[static_cast<size_t>(phase) * 2 * static_cast<size_t>(half_)];
        double sum = 0;
        for (int t = 0; t < 2 * half_; ++t) {
            const double x = (t - half_ + 1) - static_cast<double>(phase) / kPhases;
            const double sinc = x == 0 ? 1 : std::sin(2 * std::numbers::pi * cutoff * x) / (2 * std::numbers::pi * cutoff * x);
            const double edge = x / half_;
            const double window = std::abs(edge) >= 1 ? 0 : besselI0(kKaiserBeta * std::sqrt(1 - edge * edge)) / besselI0(kKaiserBeta);
            row[t] = static_cast<float>(sinc * window);
            sum += row[t];
        }
        for (int t = 0; t < 2 * half_; ++t)
            row[t] = static_cast<float>(row[t] / sum); // no gain, at any phase
    }
    // Before the first sample the input was silent.
    input_.assign(static_cast<size_t>(half_), 0.0f);
    base_ = -half_;
}

void Decimator::feed(const float* samples, size_t count, std::vector<float>& out)
{
    if (inputRate_ == kRate) {
        out.insert(out.end(), samples, samples + count);
        return;
    }
    input_.insert(input_.end(), samples, samples + count);
    received_ += static_cast<int64_t>(count);
    produce(received_, out);
}

void Decimator::finish(std::vector<float>& out)
{
    if (inputRate_ == kRate)
        return;
    const int64_t end = received_;
    input_.resize(input_.size() + static_cast<size_t>(half_), 0.0f);
    received_ += half_;
    produce(end, out);
}

// Each output whose taps all have their input, up to the output at inputEnd.
void Decimator::produce(int64_t inputEnd, std::vector<float>& out)
{
    for (;;) {
        const int64_t position = produced_ * inputRate_; // in input samples times kRate
        const int64_t at = position / kRate;
        if (at >= inputEnd || at + half_ >= received_)
            break;
        const int phase = static_cast<int>((position % kRate) * kPhases / kRate);
        const float* row = &table_[static_cast<size_t>(phase) * 2 * static_cast<size_t>(half_)];
        const float* first = &input_[static_cast<size_t>(at - half_ + 1 - base_)];
        float sum = 0;
        for (int t = 0; t < 2 * half_; ++t)
            sum += row[t] * first[t];
        out.push_back(sum);
        ++produced_;
    }
    // The input before the next output's first tap is no longer needed.
    const int64_t needed = produced_ * inputRate_ / kRate - half_ + 1;
    if (needed - base_ > static_cast<int64_t>(kKeepAtMost)) {
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(needed - base_));
        base_ = needed;
    }
}
