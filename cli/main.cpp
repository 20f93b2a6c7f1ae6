// sonaro-cli: the tone engine driven from a shell, exactly as the screens drive it.

#include "BundleInfo.h"
#include "CliOptions.h"
#include "DeviceNames.h"
#include "ExpectedCall.h"
#include "HearBack.h"
#include "ListenCommand.h"
#include "Log.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "QuitSignals.h"
#include "RadioLink.h"
#include "RadioSettings.h"
#include "SavedCodeCommands.h"
#include "SdlAudioDevice.h"
#include "SdlAudioSetup.h"
#include "SelcallStandards.h"
#include "ToneEngine.h"
#include "StoredSettings.h"
#include "Transmitter.h"
#include "QSettingsStore.h"
#include "WavOutputFile.h"
#include "WavRenderer.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kUsageError = 2;
constexpr int kRuntimeError = 1;
// How long a radio may take to answer before anything is sent.
constexpr double kRadioOpenSeconds = 5.0;

std::atomic<int> quitSignal{0};
std::atomic<bool> quitting{false};
std::atomic<bool> radioFailed{false};
std::atomic<bool> soundLost{false};
std::mutex engineLock;
std::weak_ptr<ToneEngine> runningEngine;

// Leaving early: what plays ends at its step and the radio is released after its tail.
void endTheCall();

// Before anything sounds: the radio answers within the deadline, or nothing is sent. A wait
// longer than a second says so; Ctrl-C ends it. Failures later on end the call.
bool reachRadio(Transmitter& transmitter, const PttConfig& ptt)
{
    transmitter.setOnError([](const std::string&) {
        radioFailed.store(true);
        // Not on the radio's thread, which the end of the call still needs.
        std::thread(endTheCall).detach();
    });
    Transmitter::Link link = transmitter.waitUntilOpen(1.0, &quitting);
    if (link == Transmitter::Link::Connecting || link == Transmitter::Link::NotAnswering) {
        Log::line("waiting for push-to-talk %s to answer", ptt.text().c_str());
        link = transmitter.waitUntilOpen(kRadioOpenSeconds - 1.0, &quitting);
    }
    if (quitting.load())
        return false;
    if (link != Transmitter::Link::Ready) {
        Log::line("push-to-talk: %s; nothing was sent", transmitter.problem().c_str());
        return false;
    }
    return true;
}

void endTheCall()
{
    quitting.store(true);
    std::shared_ptr<ToneEngine> engine;
    {
        std::lock_guard guard(engineLock);
        engine = runningEngine.lock();
    }
    if (engine)
        engine->shutdown();
}

void applyOverrides(const CliOptions& options, ToneEngine& engine)
{
    for (size_t i = 0; i < options.settings.size(); ++i) {
        if (options.settings[i])
            StoredSettings::all()[i].set(engine, *options.settings[i]);
    }
}

// A five-tone code in its standard. ZVEI-1 keeps the stored step, as the zvei command does; another
// standard's tones last as it says, unless the command line says otherwise.
void chooseStandard(const CliOptions& options, ToneEngine& engine)
{
    if (options.command != CliOptions::Command::Selcall)
        return;
    SelcallStandard standard = *SelcallStandards::find(options.standards.front());
    if (const std::optional<float> step = options.settings[StoredSettings::kZvei1Step])
        standard.toneSeconds = *step;
    engine.setSelcallStandard(standard);
}

void play(const CliOptions& options, ToneEngine& engine, SoundClock& clock)
{
    switch (options.command) {
    case CliOptions::Command::Dtmf:
        engine.startCall({ToneEngine::Call::Kind::Dtmf, options.keys, false, {}, {}});
        break;
    case CliOptions::Command::Zvei:
    case CliOptions::Command::Selcall:
        // The standard chosen for this run is the engine's own.
        engine.startCall({ToneEngine::Call::Kind::Selcall, options.keys, options.twice, {}, {}});
        break;
    case CliOptions::Command::Tone:
        // Held as a finger holds the button, for the time on the sound's clock from when it sounds.
        engine.pressToneKey(options.frequency);
        engine.waitForCalls(); // until the radio took the keying, or refused it
        if (radioFailed.load() || quitting.load()) {
            engine.releaseKey();
        } else {
            const int64_t end = engine.liveToneStart() + SoundClock::framesFor(options.seconds);
            // Told well before the sound device takes the frame, so that the stop lands on it.
            clock.waitForFrame(end - SoundClock::framesFor(0.2), &quitting);
            if (quitting.load())
                engine.releaseKey();
            else
                engine.releaseKeyAt(end);
        }
        break;
    case CliOptions::Command::Call:
    case CliOptions::Command::Codes:
    case CliOptions::Command::Listen:
    case CliOptions::Command::ListDevices:
    case CliOptions::Command::ListInputs:
    case CliOptions::Command::Help:
    case CliOptions::Command::Version:
        break;
    }
    engine.waitForCalls();
}

// A dial string too long for a WAV file is refused before a frame is rendered, rather than cut
// off after hours of rendering.
bool fitsTheFile(const CliOptions& options, const ToneEngine& engine)
{
    if (options.command != CliOptions::Command::Dtmf)
        return true; // a five-tone call or a call tone is far shorter
    const int64_t frames = engine.dtmfCallFrames(options.keys);
    if (frames <= WavRenderer::kMostFrames - Mixer::kSampleRate) // room for the lead and the fade
        return true;
    const auto hours = [](int64_t count) { return static_cast<double>(count) / Mixer::kSampleRate / 3600; };
    Log::line("cannot write the recording: %zu keys last %.1f hours, more than the %.1f hours a WAV file can hold; "
              "nothing was written", options.keys.size(), hours(frames), hours(WavRenderer::kMostFrames));
    return false;
}

// A stream the caller closed is taken by /dev/null: otherwise the next file opened would get its
// number, and what is meant for standard output would be written into that file. It runs before
// any library starts, as one (Hamlib's INDI client) opens a socket pair as it loads.
bool outputWasClosed = false;

void reserveStandardStreams(int, char**, char**)
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        outputWasClosed = outputWasClosed || stream == STDOUT_FILENO;
        const int taken = open("/dev/null", O_RDWR);
        if (taken != stream && taken >= 0)
            close(taken);
    }
}

[[gnu::section(".preinit_array"), gnu::used]] void (*const reserveFirst)(int, char**, char**) = &reserveStandardStreams;

// Nothing was keyed: a radio thread still stuck on a silent server has nothing left to release,
// and is not waited for, so that Ctrl-C ends a wait for the radio at once.
int leaveUnkeyed(const Transmitter& transmitter, int status)
{
    if (transmitter.mayBeKeyed())
        return status;
    std::fflush(nullptr);
    std::_Exit(status);
}

// What a run plays on: a WAV file rendered on the sound's clock, or the sound device.
struct SoundPath {
    Mixer mixer;
    WavOutputFile outputFile;
    std::unique_ptr<WavRenderer> renderer;
    std::unique_ptr<SdlAudioDevice> device;
    AudioSink* sink = nullptr;
};

// The commands that answer without sounding anything.
std::optional<int> answerAtOnce(const CliOptions& options)
{
    switch (options.command) {
    case CliOptions::Command::Help:
        std::fputs(CliOptions::usage().c_str(), stdout);
        return 0;
    case CliOptions::Command::Version:
        std::printf("sonaro-cli %s\n", BundleInfo::version().c_str());
        return 0;
    case CliOptions::Command::ListDevices:
        return DeviceNames::listOutputs();
    case CliOptions::Command::ListInputs:
        return DeviceNames::listInputs();
    case CliOptions::Command::Codes:
        return SavedCodeCommands::list();
    default:
        return std::nullopt;
    }
}

// A file to render into is opened before anything plays: one that cannot be written fails at once.
// What is rendered is also heard back when the call is to be verified.
std::optional<int> openOutput(const CliOptions& options, SoundPath& path, HearBack* hearing)
{
    const bool voiced = options.ptt && options.ptt->kind == PttConfig::Kind::Vox;
    if (options.ptt && options.ptt->keys() && !voiced) {
        Log::line("--ptt keys a radio, and --output plays to a file: use one (see sonaro-cli --help)");
        return kUsageError;
    }
    if (options.outputPath == "-" && outputWasClosed) {
        Log::line("cannot write the recording: standard output is closed");
        return kRuntimeError;
    }
    std::string error;
    if (!path.outputFile.open(options.outputPath, error)) {
        Log::line("cannot write the recording: %s", error.c_str());
        return kRuntimeError;
    }
    WavRenderer::Spool spool = path.outputFile.spool();
    if (hearing) {
        spool = [spool, hearing](const int16_t* frames, size_t count) {
            hearing->heardRendered(frames, count);
            return spool(frames, count);
        };
    }
    path.renderer = std::make_unique<WavRenderer>(path.mixer, std::move(spool));
    path.sink = path.renderer.get();
    return std::nullopt;
}

bool openDevice(const std::string& name, SoundPath& path)
{
    path.device = std::make_unique<SdlAudioDevice>(path.mixer);
    path.device->setDeviceName(name);
    // The rest of the call would go out as dead air, with the radio keyed.
    path.device->setOnLost([](const std::string& line) {
        if (line.empty())
            return;
        soundLost.store(true);
        endTheCall();
    });
    path.sink = path.device.get();
    std::string reason;
    return path.sink->open(reason); // the device has said why
}

// The engine plays the call on the path, keying the radio if there is one. A status when the run
// ends here, before the file is completed.
std::optional<int> playCall(const CliOptions& options, SettingsStore& store, SoundPath& path, const std::shared_ptr<Transmitter>& transmitter)
{
    MixerAudioOutput output(path.mixer, *path.sink);
    bool refused = false;
    {
        // Ends before the sound path it plays on: its last player stays on the mixer.
        const std::shared_ptr<ToneEngine> engine = ToneEngine::create(output, store);
        {
            std::lock_guard guard(engineLock);
            runningEngine = engine;
        }
        engine->loadSettings();
        applyOverrides(options, *engine);
        chooseStandard(options, *engine);
        engine->setTransmitter(transmitter);
        refused = path.renderer && !fitsTheFile(options, *engine);
        if (!refused && !quitting.load())
            play(options, *engine, output.clock());
        output.waitUntilSilent();
        if (transmitter && !transmitter->finish())
            radioFailed.store(true);
        std::lock_guard guard(engineLock);
        runningEngine.reset();
    }
    if (refused)
        path.outputFile.abandon();
    return refused ? std::optional<int>(kRuntimeError) : std::nullopt;
}

// The file is completed, or the device's buffer heard out.
int finishRun(SoundPath& path)
{
    if (path.renderer && path.renderer->overflowed()) {
        path.outputFile.abandon();
        Log::line("cannot write the recording: it would pass the 4 GiB a WAV file can hold; nothing was written");
        return kRuntimeError;
    }
    std::string error;
    if (path.renderer && !path.outputFile.finish(error)) {
        Log::line("cannot write the recording: %s", error.c_str());
        return kRuntimeError;
    }
    // What the server still holds goes out before the stream is closed with it.
    if (path.device)
        path.sink->waitForFrame(path.sink->frame() + path.sink->framesUnheard() + Mixer::kSampleRate * 5 / 100);
    const int signal = quitSignal.load();
    if (signal)
        return 128 + signal;
    return radioFailed.load() || soundLost.load() ? kRuntimeError : 0;
}

// Ctrl-C ends listening as the end of the input would, and is told in the exit status.
int listenToTheEnd(const CliOptions& options, const SettingsStore& store)
{
    QuitSignals::watch([](int signal) {
        quitSignal.store(signal);
        quitting.store(true);
    });
    const int status = ListenCommand::run(options, store, quitting);
    return quitSignal.load() ? 128 + quitSignal.load() : status;
}

} // namespace

int main(int argc, char** argv)
{
    // A reader that went away (2>&1 | head) must not end a run before its file is written.
    std::signal(SIGPIPE, SIG_IGN);
    Log::setPrefix("sonaro-cli: ");
    // Nobody holds a key down here: a deeper buffer costs nothing heard and outlasts a busy machine.
    SdlAudioSetup::setBuffering(SdlAudioSetup::Buffering::Steady);
    std::string error;
    std::optional<CliOptions> options = CliOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        Log::line("%s (see sonaro-cli --help)", error.c_str());
        return kUsageError;
    }
    Log::setQuiet(options->quiet);
    if (const std::optional<int> status = answerAtOnce(*options))
        return *status;
    QSettingsStore store;
    if (options->command == CliOptions::Command::Listen)
        return listenToTheEnd(*options, store);
    if (options->command == CliOptions::Command::Call && !SavedCodeCommands::take(*options))
        return kRuntimeError;
    const bool rendering = !options->outputPath.empty();
    SoundPath path;
    const std::unique_ptr<HearBack> hearing = options->verify ? std::make_unique<HearBack>(ExpectedCall::of(*options, store)) : nullptr;
    if (const std::optional<int> status = rendering ? openOutput(*options, path, hearing.get()) : std::nullopt)
        return *status;
    RadioSettings radio = RadioSettings::load(store);
    if (options->device && !rendering && !DeviceNames::knownOutput(*options->device))
        return kRuntimeError;
    // A file is not a radio: the stored push-to-talk keys nothing while rendering, unless the
    // radio is keyed by voice, by the sound itself, which a file holds as well.
    const bool voiced = options->ptt && options->ptt->kind == PttConfig::Kind::Vox;
    const PttConfig ptt = rendering && !voiced ? PttConfig() : options->ptt.value_or(radio.ptt);
    if (options->txDelay)
        radio.timing.delay = *options->txDelay;

    // Ctrl-C and SIGTERM end the sound with its fade rather than cutting it off.
    QuitSignals::watch([](int signal) {
        quitSignal.store(signal);
        endTheCall();
    });
    const std::string output = options->device.value_or(radio.outputDevice);
    if (!rendering && !openDevice(output, path))
        return kRuntimeError;
    // A call that cannot be heard back is not sent unchecked.
    if (std::string why; hearing && !rendering && !hearing->listenTo(output, why)) {
        Log::line("cannot verify the call: %s; nothing was sent", why.c_str());
        return kRuntimeError;
    }
    // Opened only once the sound can be made: a radio keyed for nothing blocks the channel.
    const std::string& problem = rendering || options->ptt ? std::string() : radio.pushToTalkProblem;
    std::shared_ptr<Transmitter> transmitter = RadioLink::connect(ptt, radio.timing, problem);
    if (transmitter && !reachRadio(*transmitter, ptt))
        return leaveUnkeyed(*transmitter, quitSignal.load() ? 128 + quitSignal.load() : kRuntimeError);
    if (const std::optional<int> status = playCall(*options, store, path, transmitter))
        return *status;
    const int status = finishRun(path);
    // The verdict on standard output, unless the recording goes there.
    const int heard = hearing ? ExpectedCall::report(*hearing, options->outputPath == "-" ? stderr : stdout) : 0;
    return status != 0 ? status : heard;
}
