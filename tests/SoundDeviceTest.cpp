#include "LogCapture.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "AudioPlayer.h"
#include "SdlAudioDevice.h"
#include "WavImage.h"
#include "WavRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> image(const std::vector<float>& samples, uint32_t rate = 44100)
{
    std::vector<uint8_t> bytes(44 + samples.size() * 2);
    WavImage::writeHeader(bytes.data(), static_cast<uint32_t>(samples.size() * 2));
    bytes[24] = static_cast<uint8_t>(rate);
    bytes[25] = static_cast<uint8_t>(rate >> 8);
    bytes[26] = static_cast<uint8_t>(rate >> 16);
    WavImage::writeSamples(bytes.data() + 44, samples.data(), static_cast<int32_t>(samples.size()));
    return bytes;
}

// A sink that is always there and pulls only when the test renders.
class ManualSink final : public AudioSink {
public:
    bool open(std::string&) override { return true; }
    void soundStarted() override { ++started; }
    void soundStopped() override { ++stopped; }
    int64_t frame() override { return 0; }
    void waitForFrame(int64_t, const std::atomic<bool>*) override {}
    int started = 0;
    int stopped = 0;
};

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ScopedDriver {
public:
    explicit ScopedDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~ScopedDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

} // namespace

TEST(MixerAudioOutput, PlaysTheImagesSamplesInALoop)
{
    Mixer mixer;
    ManualSink sink;
    MixerAudioOutput output(mixer, sink);
    const std::vector<uint8_t> bytes = image({0.5f, -0.5f, 1.0f});
    std::string error;
    auto player = output.initWithData(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(player) << error;
    player->setNumberOfLoops(-1);
    player->play();
    EXPECT_EQ(sink.started, 1);
    std::vector<int16_t> out(3 * 74 + 5);
    mixer.render(out.data(), static_cast<int>(out.size())); // past the fade-in, the last five from the first sample
    EXPECT_EQ(std::vector<int16_t>(out.end() - 5, out.end()), (std::vector<int16_t>{16383, -16383, 32767, 16383, -16383}));
    player->stop();
    EXPECT_EQ(sink.stopped, 1);
}

TEST(MixerAudioOutput, RefusesWhatItCannotPlayWithAReason)
{
    Mixer mixer;
    ManualSink sink;
    MixerAudioOutput output(mixer, sink);
    std::vector<uint8_t> truncated = image({0.5f, 0.5f});
    truncated.resize(20);
    std::vector<uint8_t> notWav(100, 'x');
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* errorStart;
    } cases[] = {
        {"empty", image({}), "The sound holds no samples"},
        {"other rate", image({0.5f}, 8000), "The sound is not 16-bit mono at 44100 Hz"},
        {"truncated", truncated, "Cannot read the sound: "},
        {"not a wav", notWav, "Cannot read the sound: "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(output.initWithData(c.bytes.data(), c.bytes.size(), error)) << c.name;
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.name << ": " << error;
    }
}

TEST(SdlAudioDevice, MissingDeviceIsLoggedOnceAndMakesNoPlayers)
{
    LogCapture log;
    ScopedDriver driver("no-such-driver");
    Mixer mixer;
    SdlAudioDevice device(mixer);
    MixerAudioOutput output(mixer, device);
    std::string reason;
    EXPECT_FALSE(device.open(reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(output.isAvailable());
    EXPECT_FALSE(output.isAvailable());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Cannot open the sound device: " + reason);
}

TEST(SdlAudioDevice, DummyDevicePullsTheMixerWhileASoundPlays)
{
    ScopedDriver driver("dummy");
    Mixer mixer;
    SdlAudioDevice device(mixer);
    MixerAudioOutput output(mixer, device);
    const std::vector<uint8_t> bytes = image(std::vector<float>(441, 0.25f));
    std::string error;
    auto player = output.initWithData(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(player) << error;
    player->setNumberOfLoops(-1);
    player->play();
    EXPECT_TRUE(waitUntil([&] { return mixer.onsetCount() == 1; }));
    // Its clock is the frames the device pulls.
    const int64_t before = device.frame();
    device.waitForFrame(before + 4410, nullptr);
    EXPECT_GE(device.frame(), before + 4410);
    player->stop();
    EXPECT_TRUE(waitUntil([&] { return !mixer.isActive(); })); // the fade ran out on the device's own thread
}

// At rest the device is closed, so that no thread wakes; the clock runs on meanwhile, and the
// next sound opens the device again and is heard.
TEST(SdlAudioDevice, RestsWhenSilentAndWakesForTheNextSound)
{
    using namespace std::chrono_literals;
    ScopedDriver driver("dummy");
    Mixer mixer;
    SdlAudioDevice device(mixer, 200ms);
    MixerAudioOutput output(mixer, device);
    const std::vector<uint8_t> bytes = image(std::vector<float>(441, 0.25f));
    std::string error;
    auto first = output.initWithData(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(first) << error;
    first->play(AudioPlayer::kNow, 441);
    EXPECT_TRUE(device.isAwake());

    // A sequence holds it awake through its silent steps: twice due to rest, twice kept open.
    const uint64_t kept = device.timesKeptAwake();
    device.keepRunning();
    EXPECT_TRUE(waitUntil([&] { return device.timesKeptAwake() >= kept + 2; }, 3s));
    EXPECT_TRUE(device.isAwake());
    device.letRest();
    EXPECT_TRUE(waitUntil([&] { return !device.isAwake(); }, 2s));

    const int64_t resting = device.frame();
    std::this_thread::sleep_for(50ms);
    EXPECT_GT(device.frame(), resting + 44100 * 40 / 1000);
    auto second = output.initWithData(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(second) << error;
    second->play();
    EXPECT_TRUE(device.isAwake());
    EXPECT_TRUE(waitUntil([&] { return mixer.onsetCount() == 2; }));
    EXPECT_GE(mixer.clock(), resting); // the clock carried on over the rest
    second->stop();
}

// A key opens the device quick; a call, scheduled ahead anyway, has it opened again steady once
// the key has been heard, and soon after the call it rests, so that the next key is quick again.
// A key still sounding is never cut off for it.
TEST(SdlAudioDevice, CallsPlaySteadyAndKeysQuick)
{
    using namespace std::chrono_literals;
    using Buffering = SdlAudioSetup::Buffering;
    ScopedDriver driver("dummy");
    Mixer mixer;
    SdlAudioDevice device(mixer, 10s);
    MixerAudioOutput output(mixer, device);
    const std::vector<uint8_t> bytes = image(std::vector<float>(441, 0.25f));
    std::string error;
    auto key = output.initWithData(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(key) << error;
    key->setNumberOfLoops(-1);
    key->play();
    ASSERT_TRUE(device.isAwake());
    EXPECT_EQ(device.buffering(), Buffering::Quick);

    device.keepRunning(); // a call while the key still sounds
    EXPECT_EQ(device.buffering(), Buffering::Quick);
    device.letRest();
    key->stop();
    ASSERT_TRUE(waitUntil([&] { return !mixer.isActive(); }));

    device.keepRunning();
    EXPECT_TRUE(device.isAwake());
    EXPECT_EQ(device.buffering(), Buffering::Steady);
    const auto callEnded = std::chrono::steady_clock::now();
    device.letRest();
    EXPECT_TRUE(waitUntil([&] { return !device.isAwake(); }, 2s));
    EXPECT_LT(std::chrono::steady_clock::now() - callEnded, 2s); // not the ten seconds a key waits

    auto next = output.initWithData(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(next) << error;
    next->play(AudioPlayer::kNow, 441);
    EXPECT_TRUE(device.isAwake());
    EXPECT_EQ(device.buffering(), Buffering::Quick);
}

// Rendered on the sound's clock: waiting for a frame renders up to it at once, so the file holds
// exactly the frames asked for, whatever the machine's speed.
TEST(WavRenderer, RendersOnItsClockAndWritesAWavFile)
{
    Mixer mixer;
    WavRenderer renderer(mixer);
    MixerAudioOutput output(mixer, renderer);
    const std::vector<uint8_t> bytes = image(std::vector<float>(100, 0.5f));
    std::string error;
    auto player = output.initWithData(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(player);
    player->setNumberOfLoops(-1);
    EXPECT_EQ(player->play(1000, 4410), 1000);
    renderer.waitForFrame(3000, nullptr);
    EXPECT_EQ(renderer.frame(), 3000);
    std::atomic<bool> cancelled{true};
    renderer.waitForFrame(9000, &cancelled);
    EXPECT_EQ(renderer.frame(), 3000);
    renderer.renderUntilSilent();
    const std::vector<int16_t> frames = renderer.frames();
    ASSERT_GE(frames.size(), 1000u + 4410 + Mixer::kFadeFrames);
    EXPECT_EQ(frames[1000], 0);
    EXPECT_EQ(frames[1000 + Mixer::kFadeFrames], 16383);
    EXPECT_EQ(frames[1000 + 4410], 16383);
    EXPECT_EQ(frames[1000 + 4410 + Mixer::kFadeFrames], 0);
    EXPECT_FALSE(mixer.isActive());

    const std::string path = ::testing::TempDir() + "rendering.wav";
    ASSERT_TRUE(renderer.writeTo(path, error)) << error;
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(file);
    std::vector<uint8_t> written(44 + frames.size() * 2 + 1);
    const size_t size = std::fread(written.data(), 1, written.size(), file);
    std::fclose(file);
    ASSERT_EQ(size, 44 + frames.size() * 2);
    uint8_t header[44];
    WavImage::writeHeader(header, static_cast<uint32_t>(frames.size() * 2));
    EXPECT_TRUE(std::equal(header, header + 44, written.begin()));
    // Little-endian words, whatever the host.
    std::vector<uint8_t> expected;
    for (const int16_t frame : frames) {
        expected.push_back(static_cast<uint8_t>(frame));
        expected.push_back(static_cast<uint8_t>(static_cast<uint16_t>(frame) >> 8));
    }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin() + 44));

    EXPECT_FALSE(renderer.writeTo("/nonexistent-dir/x.wav", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.wav: "), std::string::npos);
}
