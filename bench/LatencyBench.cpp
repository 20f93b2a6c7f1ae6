// From a tone start to the first audio callback that carries its samples, on SDL's dummy
// driver: what a finger feels between touching a key and hearing it. The driver pulls a period
// of 256 frames (5.8 ms) at a time, so a start waits for the next period to begin: the starts
// are spread at random over the period, not lined up with the driver's tick.

#include "AudioOutput.h"
#include "Log.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "Percentile.h"
#include "SdlAudioDevice.h"
#include "MemorySettingsStore.h"
#include "ToneEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Argument 0: the device has rested (closed) before each start, as after a quiet moment;
// 1: it is still running.
void BM_ToneStartToFirstCallback(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool fromRest = state.range(0) == 0;
    Log::setSink([](const std::string&) {});
    Mixer mixer;
    SdlAudioDevice device(mixer, fromRest ? 10ms : 1h);
    MixerAudioOutput output(mixer, device);
    MemorySettingsStore settings; // the defaults, never the user's
    auto engine = ToneEngine::create(output, settings);
    engine->setSamplerate(44100);
    engine->setGain(0.4f);
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> spread(0, 5805 * 2);

    std::vector<double> latencies;
    for (auto _ : state) {
        if (fromRest) {
            while (device.isAwake())
                std::this_thread::sleep_for(1ms);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(spread(random)));
        const uint64_t onsets = mixer.onsetCount();
        const auto start = std::chrono::steady_clock::now();
        engine->pressKey(697, 1209);
        while (mixer.onsetCount() == onsets)
            std::this_thread::yield();
        const std::chrono::duration<double> latency = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(latency.count());
        latencies.push_back(latency.count() * 1000.0);
        engine->releaseKey();
    }
    state.counters["starts"] = static_cast<double>(latencies.size());
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p95_ms"] = percentile(latencies, 0.95);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    engine.reset();
    Log::setSink({});
}

} // namespace

BENCHMARK(BM_ToneStartToFirstCallback)->Arg(0)->Arg(1)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
