#pragma once

#include "SampleRing.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

// A sound input, heard through SDL's capture at one rate in mono. SDL's audio thread puts what it
// hears into a ring; the listener takes it at its own pace.
class SdlCaptureDevice {
public:
    static constexpr int kRate = 44100;
    // An input that gives nothing for this long has stopped: a pulled USB card, a gone server.
    static constexpr std::chrono::milliseconds kStallLimit{3000};

    SdlCaptureDevice();
    ~SdlCaptureDevice();
    SdlCaptureDevice(const SdlCaptureDevice&) = delete;
    SdlCaptureDevice& operator=(const SdlCaptureDevice&) = delete;

    // The named input, or the default one for an empty name. False with SDL's reason.
    bool open(const std::string& name, std::string& error);
    // What was heard since the last call, up to most samples.
    size_t take(float* out, size_t most);
    // Samples lost because the listener fell behind.
    size_t dropped() const { return ring_.dropped(); }
    // The input went away or stopped giving sound.
    bool lost();

    // The inputs there are, by name; empty with the reason when there is none.
    static std::vector<std::string> inputDevices(std::string& error);
    // The input that hears what an output plays (the default output for an empty name): its
    // monitor, as PulseAudio and PipeWire's pulse server offer. Empty, with why, where there is none.
    static std::string monitorOf(const std::string& output, std::string& error);

private:
    static void heard(void* self, Uint8* stream, int length);

    SampleRing ring_;
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    std::atomic<int64_t> lastHeardMs_{0};
};
