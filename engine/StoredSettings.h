#pragma once

#include <cstdint>

template <typename T>
struct StoredSetting {
    const char* key;
    T defaultValue;
    const char* logFormat; // printed after loading, with the value in force
    // What the settings screen can set. A stored value beyond it is limited to it when loaded.
    T minimum;
    T maximum;
    // A negative value makes no sound or no wait, and is used as stored. Otherwise it is limited
    // to -maximum, where it sounds as the maximum does.
    bool negativeIsSilent;
};

// Every stored setting: its key in the user's store, its default, its log line and its range.
// A stored 0 stands for "not set" and brings the default back.
class StoredSettings {
public:
    // Telephone to studio rates, silence to full scale, and steps from a few milliseconds to about
    // half a second.
    static constexpr StoredSetting<int32_t> samplerate{"defaultsSamplerate", 44100, "DEBUG: samplerate: %d", 8000, 96000, true};
    static constexpr StoredSetting<float> gain{"defaultsGain", 0.4f, "DEBUG: gainVal: %f", 0.0f, 1.0f, false};
    static constexpr StoredSetting<float> dtmfTonePause{"defaultsDtmfTonePause", 0.07f,
                                                        "DEBUG: dtmfTonePauseInterval: %f", 0.01f, 0.5f, true};
    static constexpr StoredSetting<float> zveiTonePause{"defaultsZveiTonePause", 0.04f,
                                                        "DEBUG: zveiTonePauseInterval: %f", 0.01f, 0.5f, true};
    static constexpr StoredSetting<float> zveiRepeatPause{"defaultsZveiRepeatPause", 0.6f,
                                                          "DEBUG: zveiRepeatPauseInterval: %f", 0.0f, 2.0f, true};
};
