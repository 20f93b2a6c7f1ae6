// Judging a call heard back (--verify): seconds of sound judged per CPU second, for a dial string
// (the receiver) and for a held tone (the receiver and the tone's own measure at any pitch). The
// check keeps up with the monitor when this is far above 1.

#include "CallCheck.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;

void sound(std::vector<float>& out, double f1, double f2, double seconds)
{
    const int frames = static_cast<int>(seconds * kRate);
    for (int n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double two = f2 > 0 ? std::sin(2 * std::numbers::pi * f2 * t) : 0;
        out.push_back(static_cast<float>(f1 > 0 ? 0.2 * (std::sin(2 * std::numbers::pi * f1 * t) + two) : 0));
    }
}

// 1234567890 as sent: 70 ms keys and gaps, the stream's lead before.
std::vector<float> tenKeys()
{
    constexpr std::pair<int, int> kKeys[] = {{697, 1209}, {697, 1336}, {697, 1477}, {770, 1209}, {770, 1336},
                                             {770, 1477}, {852, 1209}, {852, 1336}, {852, 1477}, {941, 1336}};
    std::vector<float> out;
    sound(out, 0, 0, 0.2);
    for (const auto& [low, high] : kKeys) {
        sound(out, low, high, 0.07);
        sound(out, 0, 0, 0.07);
    }
    return out;
}

void judge(benchmark::State& state, CallCheck (*make)(), const std::vector<float>& heard)
{
    bool asSent = false;
    for (auto _ : state) {
        CallCheck check = make();
        check.start(kRate);
        for (size_t at = 0; at < heard.size(); at += 1024)
            check.feed(heard.data() + at, std::min<size_t>(1024, heard.size() - at));
        asSent = check.finish().heardAsSent;
    }
    if (!asSent)
        state.SkipWithError("the call was not heard as sent");
    const double seconds = static_cast<double>(heard.size()) / kRate;
    state.counters["x_real_time"] = benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CheckTenKeys(benchmark::State& state)
{
    judge(state, [] { return CallCheck::dtmf(u"1234567890"); }, tenKeys());
}
BENCHMARK(BM_CheckTenKeys)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_CheckTwoSecondTone(benchmark::State& state)
{
    std::vector<float> heard;
    sound(heard, 0, 0, 0.2);
    sound(heard, 1000, 0, 2.0);
    sound(heard, 0, 0, 0.2);
    judge(state, [] { return CallCheck::tone(1000, 2.0); }, heard);
}
BENCHMARK(BM_CheckTwoSecondTone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
