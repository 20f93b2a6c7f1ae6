#pragma once

#include <array>

class ToneEngine;
class SettingsStore;

// One of the five sound settings, as the engine loads it, the settings screen shows it and the
// command line overrides it.
struct StoredSetting {
    const char* key;        // in the user's store
    float defaultValue;
    const char* logFormat;  // printed after loading, with the value in force
    // What the settings screen can set. A stored value beyond it is limited to it when loaded.
    float minimum;
    float maximum;
    // A negative value makes no sound or no wait, and is used as stored. Otherwise it is limited
    // to -maximum, where it sounds as the maximum does.
    bool negativeIsSilent;
    bool whole;             // stored, logged and used in whole units: the sample rate
    const char* option;     // the command line's override for one run,
    const char* optionValue; // what it takes,
    double optionMinimum;   // and within which bounds: wider than the screen's, for experiments
    double optionMaximum;
    const char* sliderFormat; // the settings screen's label, from the slider's value (translated there)
    float (*get)(const ToneEngine& engine);
    void (*set)(ToneEngine& engine, float value);
};

// Every stored sound setting, in the settings screen's order. A stored 0 stands for "not set" and
// brings the default back.
class StoredSettings {
public:
    enum Index { kSamplerate, kGain, kDtmfStep, kZvei1Step, kSelcallRepeatPause, kCount };

    static const std::array<StoredSetting, kCount>& all();
    static const StoredSetting& at(Index index) { return all()[index]; }

    // A stored value as the engine can use it: the default for 0 and for what is not a finite
    // number, limited to the range (with a log line) where it would not only make silence.
    static float usable(double stored, const StoredSetting& setting);
    // Each setting from the store into the engine, with its log line.
    static void load(const SettingsStore& store, ToneEngine& engine);
    // Whole units are truncated toward zero, as the engine and the store take them.
    static void store(SettingsStore& store, const StoredSetting& setting, float value);
};
