#include "AudioOutput.h"
#include "AudioSink.h"
#include "LogCapture.h"
#include "MemorySettingsStore.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "ToneEngine.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace {

// A sink whose clock is whatever the render thread has rendered.
class RenderedClockSink final : public AudioSink {
public:
    explicit RenderedClockSink(Mixer& mixer)
        : mixer_(mixer)
    {
    }
    bool open(std::string&) override { return true; }
    void soundStarted() override {}
    void soundStopped() override {}
    int64_t frame() override { return mixer_.clock(); }
    void waitForFrame(int64_t target, const std::atomic<bool>* cancelled) override
    {
        while (mixer_.clock() < target && !(cancelled && cancelled->load()))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

private:
    Mixer& mixer_;
};

// Stands in for the device's audio thread.
class RenderThread {
public:
    explicit RenderThread(Mixer& mixer)
        : thread_([this, &mixer] {
            int16_t buffer[Mixer::kPeriodFrames];
            while (running_.load()) {
                mixer.render(buffer, Mixer::kPeriodFrames);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        })
    {
    }
    ~RenderThread()
    {
        running_.store(false);
        thread_.join();
    }

private:
    std::atomic<bool> running_{true};
    std::thread thread_;
};

// An engine on a mixer that a thread of its own renders, with short buffers that keep runs brisk.
class EngineUnderStress : public ::testing::Test {
protected:
    EngineUnderStress()
    {
        store.set("defaultsSamplerate", 441);
        store.set("defaultsDtmfTonePause", 0.002);
        store.set("defaultsZveiTonePause", 0.001);
        store.set("defaultsZveiRepeatPause", 0.003);
        audio = std::make_unique<RenderThread>(mixer);
        engine = ToneEngine::create(output, store);
        engine->loadSettings();
    }
    ~EngineUnderStress() override
    {
        engine.reset();
        audio.reset();
    }

    LogCapture log; // keeps the run quiet
    MemorySettingsStore store;
    Mixer mixer;
    RenderedClockSink sink{mixer};
    MixerAudioOutput output{mixer, sink};
    std::unique_ptr<RenderThread> audio;
    std::shared_ptr<ToneEngine> engine;
};

} // namespace

// Keys, tone calls, calls and setting changes from the main thread, while workers step and the
// audio thread mixes: afterwards the engine must be idle and silent, with nothing left sounding.
TEST_F(EngineUnderStress, MainThreadWorkersAndAudioThreadTogether)
{
    std::mt19937 random(20261212);
    for (int action = 0; action < 600; ++action) {
        switch (random() % 8) {
        case 0:
            if (!engine->isBusy())
                engine->pressKey(697, 1209);
            break;
        case 1:
            engine->releaseKey();
            break;
        case 2:
            engine->releaseKey();
            engine->pressToneKey(random() % 2 ? 1750 : 2135);
            break;
        case 3:
            engine->startCall({ToneEngine::Call::Kind::Dtmf, u"12#5", false, {}, {}});
            break;
        case 4:
            engine->startCall({ToneEngine::Call::Kind::Selcall, u"11223", random() % 2 == 0, {}, {}});
            break;
        case 5:
            engine->setSamplerate(random() % 2 ? 441 : 882);
            engine->setGain(static_cast<float>(random() % 10) / 10.0f);
            break;
        case 6:
            engine->setDialString(u"9");
            engine->setSelcallCode(u"");
            break;
        default:
            engine->loadSettings();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    engine->waitForCalls();
    engine->releaseKey();
    EXPECT_FALSE(engine->isBusy());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer.isActive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(mixer.isActive());
}

// A finger that slides from key to key replaces the held tone without a stop: whoever watches
// the engine (the window's display, a caller waiting to start a call) never sees it idle.
TEST_F(EngineUnderStress, ReplacedToneNeverReadsAsStopped)
{
    engine->pressToneKey(1750);
    std::atomic<bool> sliding{true};
    std::atomic<int> readStopped{0};
    std::thread watcher([&] {
        while (sliding.load())
            readStopped += engine->isBusy() ? 0 : 1;
    });
    for (int key = 0; key < 2000; ++key)
        engine->pressToneKey(key % 2 ? 1750 : 2135);
    sliding.store(false);
    watcher.join();
    EXPECT_EQ(readStopped.load(), 0);
    engine->releaseKey();
    EXPECT_FALSE(engine->isBusy());
}

TEST(ConcurrencyStress, MixerVoicesComeAndGoWhileItRenders)
{
    Mixer mixer;
    {
        RenderThread audio(mixer);
        const auto churn = [&mixer](int seed) {
            std::mt19937 random(static_cast<unsigned>(seed));
            for (int i = 0; i < 2000; ++i) {
                std::shared_ptr<int16_t[]> data(new int16_t[64]());
                const Mixer::VoiceId voice = mixer.addVoice(std::move(data), 64);
                if (voice == Mixer::kNoVoice)
                    continue;
                mixer.setLoops(voice, -1);
                mixer.play(voice);
                if (random() % 2)
                    mixer.stop(voice);
                mixer.remove(voice);
            }
        };
        std::thread first(churn, 1);
        std::thread second(churn, 2);
        first.join();
        second.join();
    }
    int16_t buffer[Mixer::kPeriodFrames];
    for (int i = 0; i < 4; ++i)
        mixer.render(buffer, Mixer::kPeriodFrames);
    EXPECT_FALSE(mixer.isActive());
}
