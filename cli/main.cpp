// sonaro-cli: the tone engine driven from a shell, exactly as the screens drive it.

#include "BundleInfo.h"
#include "CliOptions.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "SdlAudioDevice.h"
#include "SonaroAppDelegate.h"
#include "Threads.h"
#include "WavRecorder.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int kUsageError = 2;
constexpr int kRuntimeError = 1;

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

void play(const CliOptions& options, SonaroAppDelegate& engine)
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
    case CliOptions::Command::Tone:
        engine.startZveiTonePlayWithFreq(options.frequency);
        Threads::sleepForTimeInterval(options.seconds);
        engine.stopZveiTonePlay();
        break;
    case CliOptions::Command::Help:
    case CliOptions::Command::Version:
        break;
    }
    engine.waitForSequences();
}

// The last fade must reach the sink before it closes.
void waitUntilSilent(const Mixer& mixer)
{
    for (int i = 0; i < 200 && mixer.isActive(); ++i)
        Threads::sleepForTimeInterval(0.005);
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

    Mixer mixer;
    std::unique_ptr<WavRecorder> recorder;
    std::unique_ptr<SdlAudioDevice> device;
    AudioSink* sink;
    if (!options->outputPath.empty()) {
        recorder = std::make_unique<WavRecorder>(mixer);
        sink = recorder.get();
    } else {
        device = std::make_unique<SdlAudioDevice>(mixer);
        sink = device.get();
    }
    std::string reason;
    if (!sink->open(reason))
        return kRuntimeError; // the device has said why
    MixerAudioOutput output(mixer, *sink);
    AudioOutput::setShared(&output);
    if (recorder)
        recorder->start();

    {
        const std::shared_ptr<SonaroAppDelegate> engine = SonaroAppDelegate::create();
        engine->applicationDidFinishLaunchingWithOptions();
        engine->applicationDidBecomeActive();
        applyOverrides(*options, *engine);
        play(*options, *engine);
    }
    waitUntilSilent(mixer);
    AudioOutput::setShared(nullptr);

    if (recorder) {
        Threads::sleepForTimeInterval(0.02);
        recorder->stop();
        if (!recorder->writeTo(options->outputPath, error)) {
            std::fprintf(stderr, "sonaro-cli: cannot write the recording: %s\n", error.c_str());
            return kRuntimeError;
        }
    } else {
        // What the device has buffered still has to reach the speaker.
        Threads::sleepForTimeInterval(0.15);
    }
    return 0;
}
