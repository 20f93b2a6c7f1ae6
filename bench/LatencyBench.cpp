// From a tone start to the first audio callback that carries its samples, on SDL's dummy
// driver: what a finger feels between touching a key and hearing it.

#include "AudioOutput.h"
#include "Log.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "SdlAudioDevice.h"
#include "SonaroAppDelegate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Argument 0: the device rests before each start, as after a pause; 1: it is still running.
void BM_ToneStartToFirstCallback(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool fromRest = state.range(0) == 0;
    Log::setSink([](const std::string&) {});
    Mixer mixer;
    SdlAudioDevice device(mixer);
    MixerAudioOutput output(mixer, device);
    AudioOutput::setShared(&output);
    auto engine = SonaroAppDelegate::create();
    engine->setSamplerate(44100);
    engine->setGainVal(0.4f);

    std::vector<double> latencies;
    for (auto _ : state) {
        const uint64_t onsets = mixer.onsetCount();
        const auto start = std::chrono::steady_clock::now();
        engine->startDtmfTonePlayWithFreq1AndFre2q(697, 1209);
        while (mixer.onsetCount() == onsets)
            std::this_thread::yield();
        const std::chrono::duration<double> latency = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(latency.count());
        latencies.push_back(latency.count() * 1000.0);
        engine->stopDtmfTonePlay();
        // While running, vary the moment of the next start across the device's period.
        const auto pause = fromRest ? std::chrono::microseconds(40000) : std::chrono::microseconds(1000 + (latencies.size() * 7919) % 6000);
        std::this_thread::sleep_for(pause);
    }
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    engine.reset();
    AudioOutput::setShared(nullptr);
    Log::setSink({});
}

} // namespace

BENCHMARK(BM_ToneStartToFirstCallback)->Arg(0)->Arg(1)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
