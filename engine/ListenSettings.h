#pragma once

#include <string>
#include <vector>

class SettingsStore;

// What the Listen screen listens to and where it tells what it heard, stored under keys of its own.
struct ListenSettings {
    static constexpr const char* kInputDeviceKey = "listenInput";
    static constexpr const char* kStandardsKey = "listenStandards";
    static constexpr const char* kMqttKey = "listenMqtt";

    std::string inputDevice; // empty: the system's default input
    // The selective-call standards listened for besides DTMF and the call tones, by id.
    std::vector<std::string> standards{"zvei1"};
    std::string mqtt; // HOST[:PORT]/TOPIC, empty for none

    // Unknown standards are dropped from what is stored, with a log line; a broker address is
    // kept as typed and checked where it is used.
    static ListenSettings load(const SettingsStore& store);
    // Written with the store's next sync().
    void save(SettingsStore& store) const;
};
