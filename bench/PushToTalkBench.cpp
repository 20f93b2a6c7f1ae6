// What keying costs a press: the time from asking a real rigctld (Hamlib's dummy rig, on loopback)
// to key the transmitter until it has taken the command, and the same for releasing it. The
// first tone of a transmission waits for the keying, then the TX delay.

#include "HamlibPushToTalk.h"
#include "Rigctld.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void keyAndRelease(benchmark::State& state)
{
    Rigctld rig;
    std::string error;
    HamlibPushToTalk line(*PttConfig::parse("rigctld:" + rig.address(), error));
    if (!rig.isRunning() || !line.open(error)) {
        state.SkipWithError(("no rigctld: " + error).c_str());
        return;
    }
    double keying = 0;
    double releasing = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        line.setKeyed(true, error);
        const auto keyed = std::chrono::steady_clock::now();
        line.setKeyed(false, error);
        const auto released = std::chrono::steady_clock::now();
        keying += std::chrono::duration<double, std::milli>(keyed - start).count();
        releasing += std::chrono::duration<double, std::milli>(released - keyed).count();
    }
    state.counters["key_ms"] = keying / static_cast<double>(state.iterations());
    state.counters["release_ms"] = releasing / static_cast<double>(state.iterations());
}
BENCHMARK(keyAndRelease)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
