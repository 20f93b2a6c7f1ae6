#pragma once

#include <cstdint>

template <typename T>
struct StoredSetting {
    const char* key;
    T defaultValue;
    const char* logFormat; // printed after loading, with the value in force
};

// Every stored setting: its key in the user's store, its default and its log line.
// A stored 0 stands for "not set" and brings the default back.
class StoredSettings {
public:
    static constexpr StoredSetting<int32_t> samplerate{"defaultsSamplerate", 44100, "DEBUG: samplerate: %d"};
    static constexpr StoredSetting<float> gain{"defaultsGain", 0.4f, "DEBUG: gainVal: %f"};
    static constexpr StoredSetting<float> dtmfTonePause{"defaultsDtmfTonePause", 0.07f,
                                                        "DEBUG: dtmfTonePauseInterval: %f"};
    static constexpr StoredSetting<float> zveiTonePause{"defaultsZveiTonePause", 0.04f,
                                                        "DEBUG: zveiTonePauseInterval: %f"};
    static constexpr StoredSetting<float> zveiRepeatPause{"defaultsZveiRepeatPause", 0.6f,
                                                          "DEBUG: zveiRepeatPauseInterval: %f"};
};
