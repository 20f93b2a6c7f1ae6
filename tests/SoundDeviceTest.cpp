#include "LogCapture.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "SdlAudioDevice.h"
#include "WavImage.h"
#include "WavRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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
    int started = 0;
    int stopped = 0;
};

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
    std::vector<int16_t> out(5);
    mixer.render(out.data(), 5);
    EXPECT_EQ(out, (std::vector<int16_t>{16383, -16383, 32767, 16383, -16383}));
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer.onsetCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(mixer.onsetCount(), 1u);
    player->stop();
    while (mixer.isActive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(mixer.isActive()); // the fade ran out on the device's own thread
}

TEST(WavRecorder, RecordsInRealTimeAndWritesAWavFile)
{
    Mixer mixer;
    WavRecorder recorder(mixer);
    MixerAudioOutput output(mixer, recorder);
    recorder.start();
    const std::vector<uint8_t> bytes = image(std::vector<float>(100, 0.5f));
    std::string error;
    auto player = output.initWithData(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(player);
    player->setNumberOfLoops(-1);
    player->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    player->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    recorder.stop();
    const std::vector<int16_t>& frames = recorder.frames();
    EXPECT_GE(frames.size(), 44100u * 100 / 1000);
    EXPECT_EQ(frames.size() % Mixer::kPeriodFrames, 0u);
    EXPECT_NE(std::find(frames.begin(), frames.end(), 16383), frames.end());
    EXPECT_EQ(frames.back(), 0);

    const std::string path = ::testing::TempDir() + "recording.wav";
    ASSERT_TRUE(recorder.writeTo(path, error)) << error;
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(file);
    std::vector<uint8_t> written(44 + frames.size() * 2 + 1);
    const size_t size = std::fread(written.data(), 1, written.size(), file);
    std::fclose(file);
    ASSERT_EQ(size, 44 + frames.size() * 2);
    uint8_t header[44];
    WavImage::writeHeader(header, static_cast<uint32_t>(frames.size() * 2));
    EXPECT_TRUE(std::equal(header, header + 44, written.begin()));

    EXPECT_FALSE(recorder.writeTo("/nonexistent-dir/x.wav", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.wav: "), std::string::npos);
}
