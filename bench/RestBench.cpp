// How often the program's threads wake once a tone has sounded and everything is quiet again:
// each wake-up costs a phone battery. Counted from the kernel's context switches of every
// thread of this process, over five seconds that begin three seconds after the tone.

#include "AudioOutput.h"
#include "Log.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "SdlAudioDevice.h"
#include "MemorySettingsStore.h"
#include "ToneEngine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

long contextSwitches()
{
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// Argument: 1 when the device rests after two quiet seconds, 0 when it is kept open, for comparison.
void BM_WakeupsPerSecondAtRest(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::setSink([](const std::string&) {});
    double perSecond = 0;
    for (auto _ : state) {
        Mixer mixer;
        SdlAudioDevice device(mixer, state.range(0) ? SdlAudioDevice::kRestAfter : std::chrono::milliseconds(1h));
        MixerAudioOutput output(mixer, device);
        {
            MemorySettingsStore settings; // the defaults, never the user's
            auto engine = ToneEngine::create(output, settings);
            engine->setSamplerate(44100);
            engine->setGain(0.4f);
            engine->pressToneKey(1750);
            std::this_thread::sleep_for(100ms);
            engine->releaseKey();
            std::this_thread::sleep_for(3s);
            const long before = contextSwitches();
            std::this_thread::sleep_for(5s);
            perSecond = static_cast<double>(contextSwitches() - before) / 5.0;
        }
    }
    Log::setSink({});
    state.counters["wakeups_per_s"] = perSecond;
}

} // namespace

BENCHMARK(BM_WakeupsPerSecondAtRest)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
