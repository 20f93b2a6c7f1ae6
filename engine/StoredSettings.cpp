#include "StoredSettings.h"

#include "Log.h"
#include "ToneEngine.h"
#include "SettingsStore.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>

// Telephone to studio rates, silence to full scale, and steps from a few milliseconds to about
// half a second. The labels' words are translated in the settings screen's context.
const std::array<StoredSetting, StoredSettings::kCount>& StoredSettings::all()
{
    static const std::array<StoredSetting, kCount> settings{{
        {"defaultsSamplerate", 44100, "DEBUG: samplerate: %d", 8000, 96000, true, true, "--samplerate", "a whole number of Hz", 1, 1000000,
         QT_TRANSLATE_NOOP("SettingsScreen", "%.0f Hz"),
         [](const ToneEngine& e) { return static_cast<float>(e.samplerate()); },
         [](ToneEngine& e, float v) { e.setSamplerate(static_cast<int32_t>(v)); }},
        {"defaultsGain", 0.4f, "DEBUG: gainVal: %f", 0.0f, 1.0f, false, false, "--gain", "a number", 0, 10, "%.1f",
         [](const ToneEngine& e) { return e.gain(); },
         [](ToneEngine& e, float v) { e.setGain(v); }},
        {"defaultsDtmfTonePause", 0.07f, "DEBUG: dtmfTonePauseInterval: %f", 0.01f, 0.5f, true, false, "--dtmf-step", "seconds", 0.001, 3600,
         QT_TRANSLATE_NOOP("SettingsScreen", "%.2f sec"),
         [](const ToneEngine& e) { return e.dtmfStep(); },
         [](ToneEngine& e, float v) { e.setDtmfStep(v); }},
        {"defaultsZveiTonePause", 0.04f, "DEBUG: zveiTonePauseInterval: %f", 0.01f, 0.5f, true, false, "--zvei-step", "seconds", 0.001, 3600,
         QT_TRANSLATE_NOOP("SettingsScreen", "%.2f sec"),
         [](const ToneEngine& e) { return e.zvei1Step(); },
         [](ToneEngine& e, float v) { e.setZvei1Step(v); }},
        {"defaultsZveiRepeatPause", 0.6f, "DEBUG: zveiRepeatPauseInterval: %f", 0.0f, 2.0f, true, false, "--zvei-pause", "seconds", 0, 3600,
         QT_TRANSLATE_NOOP("SettingsScreen", "%.1f sec"),
         [](const ToneEngine& e) { return e.selcallRepeatPause(); },
         [](ToneEngine& e, float v) { e.setSelcallRepeatPause(v); }},
    }};
    return settings;
}

// 0 means "not set", and a value that is not a finite number cannot be meant either. A value
// beyond what the settings screen can set is limited: a day-long tone or gigabytes per tone help
// nobody.
float StoredSettings::usable(double stored, const StoredSetting& setting)
{
    if (!std::isfinite(stored) || stored == 0)
        return setting.defaultValue;
    double limited = stored;
    if (stored < 0)
        limited = setting.negativeIsSilent ? stored : std::max<double>(stored, -setting.maximum);
    else
        limited = std::clamp<double>(stored, setting.minimum, setting.maximum);
    if (limited != stored)
        Log::line("The stored %s, %g, is beyond the settings' range: %g is used", setting.key, stored, limited);
    if (setting.whole) // a silent negative must still be a number the setting can hold
        limited = std::max<double>(limited, std::numeric_limits<int32_t>::min());
    return static_cast<float>(limited);
}

void StoredSettings::load(const SettingsStore& store, ToneEngine& engine)
{
    for (const StoredSetting& setting : all()) {
        // Read as a number even where it must be whole: a value beyond any integer is limited and
        // said so, not taken for "not set".
        const double number = store.floatValue(setting.key);
        const double stored = setting.whole ? std::trunc(number) : number;
        setting.set(engine, usable(stored, setting));
        const float value = setting.get(engine);
        if (setting.whole)
            Log::line(setting.logFormat, static_cast<int>(value));
        else
            Log::line(setting.logFormat, static_cast<double>(value));
    }
}

void StoredSettings::store(SettingsStore& store, const StoredSetting& setting, float value)
{
    if (setting.whole)
        store.setIntValue(setting.key, static_cast<int32_t>(value));
    else
        store.setFloatValue(setting.key, value);
}
