#pragma once

#include <atomic>
#include <cstdint>

// The stored settings a tone is made and placed by. The screens change them while a sequence
// worker reads them at every step, so each is atomic.
struct ToneSettings {
    std::atomic<int32_t> samplerate{0};
    std::atomic<float> gain{0.0f};
    std::atomic<float> dtmfStep{0.0f};
    std::atomic<float> zvei1Step{0.0f};
    std::atomic<float> selcallRepeatPause{0.0f};
};
