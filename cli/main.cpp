// sonaro-cli: the tone engine driven from a shell, exactly as the screens drive it.

#include "BundleInfo.h"
#include "CliOptions.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "QuitSignals.h"
#include "SdlAudioDevice.h"
#include "SonaroAppDelegate.h"
#include "WavRenderer.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

constexpr int kUsageError = 2;
constexpr int kRuntimeError = 1;

std::atomic<int> quitSignal{0};
std::atomic<bool> quitting{false};
std::mutex engineLock;
std::weak_ptr<SonaroAppDelegate> runningEngine;

void applyOverrides(const CliOptions& options, SonaroAppDelegate& engine)
{
    if (options.samplerate)
        engine.setSamplerate(*options.samplerate);
    if (options.gain)
        engine.setGainVal(*options.gain);
    if (options.dtmfStep)
        engine.setDtmfTonePauseInterval(*options.dtmfStep);
    if (options.zveiStep)
        engine.setZveiTonePauseInterval(*options.zveiStep);
    if (options.zveiPause)
        engine.setZveiRepeatPauseInterval(*options.zveiPause);
}

void play(const CliOptions& options, SonaroAppDelegate& engine, SoundClock& clock)
{
    switch (options.command) {
    case CliOptions::Command::Dtmf:
        engine.setDtmfToneKeys(options.keys);
        engine.setIsTonePlaying(true);
        engine.startDtmfTonePlayWithCall();
        break;
    case CliOptions::Command::Zvei:
        engine.setZveiToneKeys(options.keys);
        engine.setIsTonePlaying(true);
        if (options.twice)
            engine.startZveiTonePlayWithCall2();
        else
            engine.startZveiTonePlayWithCall();
        break;
    case CliOptions::Command::Tone: {
        // Held as a finger holds the button, for the time on the sound's clock.
        const int64_t start = clock.frame();
        engine.startZveiTonePlayWithFreq(options.frequency);
        clock.waitForFrame(start + SoundClock::framesFor(options.seconds), &quitting);
        engine.stopZveiTonePlay();
        break;
    }
    case CliOptions::Command::Help:
    case CliOptions::Command::Version:
        break;
    }
    engine.waitForSequences();
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<CliOptions> options = CliOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "sonaro-cli: %s (see sonaro-cli --help)\n", error.c_str());
        return kUsageError;
    }
    if (options->command == CliOptions::Command::Help) {
        std::fputs(CliOptions::usage().c_str(), stdout);
        return 0;
    }
    if (options->command == CliOptions::Command::Version) {
        std::printf("sonaro-cli %s\n", BundleInfo::version().c_str());
        return 0;
    }

    // Ctrl-C and SIGTERM end the sound with its fade rather than cutting it off.
    QuitSignals::watch([](int signal) {
        quitSignal.store(signal);
        quitting.store(true);
        std::shared_ptr<SonaroAppDelegate> engine;
        {
            std::lock_guard guard(engineLock);
            engine = runningEngine.lock();
        }
        if (engine)
            engine->shutdown();
    });

    Mixer mixer;
    std::unique_ptr<WavRenderer> renderer;
    std::unique_ptr<SdlAudioDevice> device;
    AudioSink* sink;
    if (!options->outputPath.empty()) {
        renderer = std::make_unique<WavRenderer>(mixer);
        sink = renderer.get();
    } else {
        device = std::make_unique<SdlAudioDevice>(mixer);
        sink = device.get();
    }
    std::string reason;
    if (!sink->open(reason))
        return kRuntimeError; // the device has said why
    MixerAudioOutput output(mixer, *sink);
    AudioOutput::setShared(&output);

    {
        // Ends before the sound path it plays on: its last player stays on the mixer.
        const std::shared_ptr<SonaroAppDelegate> engine = SonaroAppDelegate::create();
        {
            std::lock_guard guard(engineLock);
            runningEngine = engine;
        }
        engine->applicationDidFinishLaunchingWithOptions();
        engine->applicationDidBecomeActive();
        applyOverrides(*options, *engine);
        if (!quitting.load())
            play(*options, *engine, output.clock());
        output.waitUntilSilent();
        std::lock_guard guard(engineLock);
        runningEngine.reset();
    }
    AudioOutput::setShared(nullptr);

    if (renderer) {
        if (!renderer->writeTo(options->outputPath, error)) {
            std::fprintf(stderr, "sonaro-cli: cannot write the recording: %s\n", error.c_str());
            return kRuntimeError;
        }
    } else {
        // What the device has buffered still has to reach the speaker.
        sink->waitForFrame(sink->frame() + Mixer::kSampleRate * 15 / 100);
    }
    const int signal = quitSignal.load();
    return signal ? 128 + signal : 0;
}
