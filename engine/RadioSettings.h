#pragma once

#include "PttConfig.h"
#include "TransmitTiming.h"

#include <string>

class SettingsStore;

// Where the sound goes, how the radio is keyed and which selective-call standard the ZVEI panel
// sends: stored beside the five tone settings, under keys of their own.
struct RadioSettings {
    static constexpr const char* kOutputDeviceKey = "outputDevice";
    static constexpr const char* kPushToTalkKey = "pushToTalk";
    static constexpr const char* kTxDelayKey = "txDelay";
    static constexpr const char* kTxTailKey = "txTail";
    static constexpr const char* kTxLimitKey = "txLimit";
    static constexpr const char* kSelcallStandardKey = "selcallStandard";
    static constexpr const char* kCheckEachCallKey = "checkEachCall"; // "on" or "off"
    static constexpr double kMostSeconds = 3600;

    std::string outputDevice; // empty: the system's default
    PttConfig ptt;
    // A stored push-to-talk that does not parse keys nothing and lets nothing be sent: its text,
    // and what is wrong with it. Empty when the stored one is usable.
    std::string pushToTalkText;
    std::string pushToTalkProblem;
    TransmitTiming timing;
    std::string selcallStandard = "zvei1";
    // Each call is heard back from the output's monitor, where it has one; on unless turned off.
    bool checkEachCall = true;

    // A stored value that cannot be used is logged, and its default kept; push-to-talk excepted,
    // which is never taken as "none" when the store says something else.
    static RadioSettings load(const SettingsStore& store);
    // Written with the store's next sync().
    void save(SettingsStore& store) const;
};
