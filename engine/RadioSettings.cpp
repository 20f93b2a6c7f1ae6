/*
 * Reads and writes the radio settings, all as strings. A stored value that cannot be used is
 * logged and its default kept. Push-to-talk is the exception: its text is kept with a problem, and
 * save writes it back unchanged. Times are written as the shortest text that reads back to the
 * same double, and they are read back only when the whole text parses.
 */
#include "RadioSettings.h"

#include "Log.h"
#include "SelcallStandards.h"
#include "SettingsStore.h"

#include <charconv>
#include <cmath>

namespace {

// Stored as text, so that an absent key and a stored 0 stay apart: no delay is a choice.
double secondsFor(const SettingsStore& store, const char* key, double fallback, double low)
{
    const std::string text = store.stringValue(key);
    if (text.empty())
        return fallback;
    double value = 0;
    // from_chars ignores the locale. The end check rejects trailing text: "0.5s" stops before the
    // 's' and falls back.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The lower bound depends on the key: 0 for delay and tail, but 1 for the limit, so a stored
    // txLimit of "0.5" gives the default.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < low
        || value > RadioSettings::kMostSeconds) {
        Log::line("The stored %s, '%s', is not a time from %g to %g s: %g is used", key, text.c_str(), low,
                  RadioSettings::kMostSeconds, fallback);
        return fallback;
    }
    return value;
}

std::string secondsText(double seconds)
{
    // The shortest round-trip form of a double fits well within 32 characters.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, seconds);
    return std::string(text, result.ptr);
}

} // namespace

RadioSettings RadioSettings::load(const SettingsStore& store)
{
    RadioSettings settings;
    settings.outputDevice = store.stringValue(kOutputDeviceKey);
    std::string error;
    const std::string ptt = store.stringValue(kPushToTalkKey);
    if (std::optional<PttConfig> parsed = PttConfig::parse(ptt, error)) {
        settings.ptt = *parsed;
    } else {
        settings.pushToTalkText = ptt;
        settings.pushToTalkProblem = "the stored setting " + std::string(kPushToTalkKey) + " cannot be read (" + error + ")";
    }
    const TransmitTiming defaults;
    settings.timing.delay = secondsFor(store, kTxDelayKey, defaults.delay, 0);
    settings.timing.tail = secondsFor(store, kTxTailKey, defaults.tail, 0);
    settings.timing.limit = secondsFor(store, kTxLimitKey, defaults.limit, 1);
    const std::string standard = store.stringValue(kSelcallStandardKey);
    // The table's own id is stored, so a typed "ZVEI-1" is kept as "zvei1". An empty value finds
    // nothing and keeps the default without a log line.
    if (const SelcallStandard* known = SelcallStandards::find(standard))
        settings.selcallStandard = std::string(known->id);
    else if (!standard.empty())
        Log::line("The stored %s, '%s', is no standard Sonaro knows: ZVEI-1 is used", kSelcallStandardKey, standard.c_str());
    const std::string check = store.stringValue(kCheckEachCallKey);
    // Anything but "off" checks calls, including an absent or garbled value.
    settings.checkEachCall = check != "off";
    if (!check.empty() && check != "on" && check != "off")
        Log::line("The stored %s, '%s', is neither on nor off: calls are checked", kCheckEachCallKey, check.c_str());
    return settings;
}

void RadioSettings::save(SettingsStore& store) const
{
    store.setStringValue(kOutputDeviceKey, outputDevice);
    // One that cannot be read is kept as it was written, for its owner to mend.
    store.setStringValue(kPushToTalkKey, pushToTalkProblem.empty() ? ptt.text() : pushToTalkText);
    store.setStringValue(kTxDelayKey, secondsText(timing.delay));
    store.setStringValue(kTxTailKey, secondsText(timing.tail));
    store.setStringValue(kTxLimitKey, secondsText(timing.limit));
    store.setStringValue(kSelcallStandardKey, selcallStandard);
    store.setStringValue(kCheckEachCallKey, checkEachCall ? "on" : "off");
}
