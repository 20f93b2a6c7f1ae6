#pragma once

#include "AudioSink.h"
#include "FakeSleeper.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "WavRenderer.h"

#include <atomic>
#include <string>
#include <vector>

struct HeardTone;

// The real sound path, rendered offline on the sound's clock as sonaro-cli --output renders it.
// Every wait on the clock passes a gate first (a FakeSleeper that records it as a sleep), so a
// gated test can act while a sequence waits between two steps.
class RenderedOutput final : public AudioSink {
public:
    explicit RenderedOutput(bool gated = false);

    bool open(std::string& reason) override;
    void soundStarted() override {}
    void soundStopped() override {}
    int64_t frame() override;
    void waitForFrame(int64_t target, const std::atomic<bool>* cancelled) override;
    int64_t framesUnheard() override { return unheard_.load(); }
    // As a sound server's buffer: frames taken from the mixer that nobody has heard yet.
    void holdUnheard(int64_t frames) { unheard_.store(frames); }

    AudioOutput& output() { return output_; }
    FakeSleeper& gate() { return gate_; }
    // How often anyone read the clock: a thread that watches it has looked when this moved.
    uint64_t frameReads() const { return frameReads_.load(); }
    Mixer& mixer() { return mixer_; }
    // The test's own time passing, as a finger holds a key: renders up to the frame, without the gate.
    void advanceTo(int64_t frame);
    // Renders until the last fade has run out, and returns all that was rendered.
    std::vector<int16_t> renderUntilSilent();
    // The tones in all that was rendered; a failure of the measurement fails the test.
    std::vector<HeardTone> heardTones(float gain, const std::vector<int>& candidates = {});

private:
    Mixer mixer_;
    WavRenderer renderer_{mixer_};
    FakeSleeper gate_;
    MixerAudioOutput output_{mixer_, *this};
    std::atomic<uint64_t> frameReads_{0};
    std::atomic<int64_t> unheard_{0};
};
