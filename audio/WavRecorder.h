#pragma once

#include "AudioSink.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class Mixer;

// Stands in for the sound device: pulls the mixer in real time, period by period,
// and keeps every frame, silences included, for a WAV file.
class WavRecorder final : public AudioSink {
public:
    explicit WavRecorder(Mixer& mixer);
    ~WavRecorder() override;
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    bool open(std::string& reason) override;
    void soundStarted() override {}
    void soundStopped() override {}

    void start();
    void stop();
    // After stop(): the recorded frames.
    const std::vector<int16_t>& frames() const { return frames_; }
    // After stop(): writes a 16-bit mono WAV file at 44100 Hz.
    bool writeTo(const std::string& path, std::string& error) const;

private:
    void run();

    Mixer& mixer_;
    std::atomic<bool> running_{false};
    std::thread clock_;
    std::vector<int16_t> frames_;
};
