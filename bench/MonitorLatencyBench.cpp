// From a key press to its tone arriving at a real sound server's sink monitor: what a finger
// feels, through the whole path (engine, SDL, the server's buffers). The monitor is read in blocks
// of 32 frames (0.7 ms), so the figure errs long, never short. bench/monitor_latency.sh starts a
// private PulseAudio or PipeWire server and names the monitor in SONARO_BENCH_MONITOR.

#include "AudioOutput.h"
#include "CallChecker.h"
#include "Log.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "Percentile.h"
#include "SdlAudioDevice.h"
#include "MemorySettingsStore.h"
#include "ToneEngine.h"

#include <benchmark/benchmark.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Reads the monitor on a thread of its own and keeps the time the first loud frame arrived.
class MonitorReader {
public:
    explicit MonitorReader(const char* monitor)
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.fragsize = kBlock * 2;
        int error = 0;
        // The device sets PulseAudio's latency for the whole process once it opened; the recorder
        // must keep its small fragments, or PipeWire's graph would run at a larger quantum for all.
        const char* set = std::getenv("PULSE_LATENCY_MSEC");
        const std::string latency = set ? set : "";
        unsetenv("PULSE_LATENCY_MSEC");
        stream_ = pa_simple_new(nullptr, "sonaro-bench", PA_STREAM_RECORD, monitor, "monitor", &format, nullptr, &attr, &error);
        if (set)
            setenv("PULSE_LATENCY_MSEC", latency.c_str(), 1);
        if (stream_)
            thread_ = std::thread([this] { read(); });
    }
    ~MonitorReader()
    {
        quitting_ = true;
        if (thread_.joinable())
            thread_.join();
        if (stream_)
            pa_simple_free(stream_);
    }
    bool ok() const { return stream_ != nullptr; }
    void arm() { heard_ = Clock::time_point{}; armed_ = true; }
    Clock::time_point heard() const { return heard_.load(); }

private:
    static constexpr int kBlock = 32;

    void read()
    {
        int16_t block[kBlock];
        while (!quitting_) {
            if (pa_simple_read(stream_, block, sizeof block, nullptr) < 0)
                return;
            const auto now = Clock::now();
            const bool loud = std::any_of(block, block + kBlock, [](int16_t s) { return s > 300 || s < -300; });
            if (loud && armed_.exchange(false))
                heard_ = now;
        }
    }

    pa_simple* stream_ = nullptr;
    std::atomic<bool> quitting_{false};
    std::atomic<bool> armed_{false};
    std::atomic<Clock::time_point> heard_{};
    std::thread thread_;
};

// The engine on the real sound device, as the window plays it, with its log kept quiet.
class DevicePath {
public:
    explicit DevicePath(std::chrono::milliseconds rest)
        : device_(mixer_, rest)
        , output_(mixer_, device_)
    {
        Log::setSink([](const std::string&) {});
        engine = ToneEngine::create(output_, settings_);
        engine->setSamplerate(44100);
        engine->setGain(0.4f);
    }
    ~DevicePath()
    {
        engine.reset();
        Log::setSink({});
    }

private:
    Mixer mixer_;
    SdlAudioDevice device_;
    MixerAudioOutput output_;
    MemorySettingsStore settings_; // the defaults, never the user's

public:
    std::shared_ptr<ToneEngine> engine;
};

// The monitor the script named; nullptr, with the benchmark skipped, when run on its own.
const char* benchMonitor(benchmark::State& state)
{
    const char* monitor = std::getenv("SONARO_BENCH_MONITOR");
    if (!monitor)
        state.SkipWithError("run through bench/monitor_latency.sh, which starts a sound server");
    return monitor;
}

// Arg 0: the device is open, as while keys follow each other. Arg 1: every press finds it closed
// (it rests after 0.3 s without sound), as the first key after a pause does: the figure includes
// opening the device and the server's new stream.
void BM_KeyToMonitor(benchmark::State& state)
{
    const bool fromRest = state.range(0) != 0;
    const char* monitor = benchMonitor(state);
    if (!monitor)
        return;
    MonitorReader reader(monitor);
    if (!reader.ok()) {
        state.SkipWithError("cannot record the monitor");
        return;
    }
    DevicePath path(fromRest ? std::chrono::milliseconds(300) : std::chrono::milliseconds(1h));
    ToneEngine* engine = path.engine.get();
    engine->pressKey(697, 1209); // opens the device: not measured
    std::this_thread::sleep_for(300ms);
    engine->releaseKey();
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> spread(0, 12000);

    std::vector<double> latencies;
    for (auto _ : state) {
        std::this_thread::sleep_for((fromRest ? 700ms : 150ms) + std::chrono::microseconds(spread(random)));
        reader.arm();
        const auto pressed = Clock::now();
        engine->pressKey(697, 1209);
        while (reader.heard() == Clock::time_point{} && Clock::now() - pressed < 2s)
            std::this_thread::sleep_for(200us);
        const std::chrono::duration<double> latency = reader.heard() - pressed;
        state.SetIterationTime(std::max(0.0, latency.count()));
        latencies.push_back(latency.count() * 1000.0);
        std::this_thread::sleep_for(60ms);
        engine->releaseKey();
    }
    state.counters["presses"] = static_cast<double>(latencies.size());
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p95_ms"] = percentile(latencies, 0.95);
}

// From the call key to the call's first tone at the monitor, with "Check each call" off (arg 0)
// and on (arg 1): what opening the monitor before the first tone adds.
void BM_CallToMonitor(benchmark::State& state)
{
    const bool checked = state.range(0) != 0;
    const char* monitor = benchMonitor(state);
    if (!monitor)
        return;
    MonitorReader reader(monitor);
    if (!reader.ok()) {
        state.SkipWithError("cannot record the monitor");
        return;
    }
    DevicePath path(std::chrono::milliseconds(1h));
    ToneEngine* engine = path.engine.get();
    engine->setDtmfStep(0.07f);
    auto checker = std::make_shared<CallChecker>([](const CheckedCall&) {});
    checker->setOutput("", checked);
    engine->setCallWitness(checker);
    std::vector<double> latencies;
    for (auto _ : state) {
        std::this_thread::sleep_for(400ms); // the last call's check heard out
        reader.arm();
        const auto pressed = Clock::now();
        engine->startCall({ToneEngine::Call::Kind::Dtmf, u"5", false, {}, {}});
        while (reader.heard() == Clock::time_point{} && Clock::now() - pressed < 2s)
            std::this_thread::sleep_for(200us);
        const std::chrono::duration<double> latency = reader.heard() - pressed;
        state.SetIterationTime(std::max(0.0, latency.count()));
        latencies.push_back(latency.count() * 1000.0);
        engine->waitForCalls();
    }
    state.counters["calls"] = static_cast<double>(latencies.size());
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p95_ms"] = percentile(latencies, 0.95);
    engine->setCallWitness(nullptr);
}

} // namespace

BENCHMARK(BM_CallToMonitor)->ArgName("checked")->Arg(0)->Arg(1)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyToMonitor)->ArgName("fromRest")->Arg(0)->Arg(1)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
