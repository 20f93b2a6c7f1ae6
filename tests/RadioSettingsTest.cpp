/*
 * Checks that RadioSettings loads fixed defaults from an empty store and reloads saved values
 * unchanged, including a zero delay and checking turned off. Each unusable stored value falls back
 * to its own default and logs one line, while the good values beside it still load. Push-to-talk
 * is the exception: its bad text and the reason are kept instead of a default, and it logs
 * nothing.
 */
#include "LogCapture.h"
#include "MemorySettingsStore.h"
#include "RadioSettings.h"

#include <gtest/gtest.h>

TEST(RadioSettings, DefaultsRoundTripAndNoDelayIsAChoice)
{
    MemorySettingsStore store;
    // An empty MemorySettingsStore yields the defaults: no device, push-to-talk that keys nothing,
    // 0.2 s delay, 0.05 s tail, a 60 s limit, ZVEI-1 and checking on.
    const RadioSettings defaults = RadioSettings::load(store);
    EXPECT_EQ(defaults.outputDevice, "");
    EXPECT_FALSE(defaults.ptt.keys());
    EXPECT_EQ(defaults.timing.delay, 0.2);
    EXPECT_EQ(defaults.timing.tail, 0.05);
    EXPECT_EQ(defaults.timing.limit, 60.0);
    EXPECT_EQ(defaults.selcallStandard, "zvei1");
    EXPECT_TRUE(defaults.checkEachCall);

    RadioSettings chosen;
    chosen.outputDevice = "USB Audio CODEC Analog Stereo";
    std::string error;
    chosen.ptt = *PttConfig::parse("rts:/dev/ttyUSB0", error);
    // Zero must come back as 0.0 and not be taken as missing and replaced by the 0.2 default.
    chosen.timing.delay = 0; // a radio that is up at once
    chosen.timing.tail = 0.125;
    chosen.timing.limit = 180;
    chosen.selcallStandard = "ccir1";
    chosen.checkEachCall = false;
    chosen.save(store);
    const RadioSettings loaded = RadioSettings::load(store);
    EXPECT_EQ(loaded.outputDevice, chosen.outputDevice);
    EXPECT_EQ(loaded.ptt.text(), "rts:/dev/ttyUSB0");
    EXPECT_EQ(loaded.timing.delay, 0.0);
    EXPECT_EQ(loaded.timing.tail, 0.125);
    EXPECT_EQ(loaded.timing.limit, 180.0);
    EXPECT_EQ(loaded.selcallStandard, "ccir1");
    EXPECT_FALSE(loaded.checkEachCall) << "turned off stays off";
}

// A value that cannot be used keeps its default and says so; the others still load. Push-to-talk
// keeps its text and what is wrong with it: it is never taken as "none".
TEST(RadioSettings, UnusableStoredValuesKeepTheirDefaults)
{
    MemorySettingsStore store;
    // Every key gets a bad value except the output device, so the one good value shows that a
    // failure elsewhere does not stop it from loading.
    store.setStringValue(RadioSettings::kPushToTalkKey, "rigctld:localhost");
    store.setStringValue(RadioSettings::kTxDelayKey, "-1");
    store.setStringValue(RadioSettings::kTxTailKey, "soon");
    // The limit's range starts at 1 while delay and tail start at 0, as the log lines below state.
    store.setStringValue(RadioSettings::kTxLimitKey, "0"); // the watchdog cannot be switched off
    store.setStringValue(RadioSettings::kSelcallStandardKey, "natel");
    store.setStringValue(RadioSettings::kOutputDeviceKey, "Headset");
    store.setStringValue(RadioSettings::kCheckEachCallKey, "sometimes");
    // LogCapture collects what load() logs; the expected list fixes the wording and the order,
    // delay, tail, limit, standard, check, with nothing logged for push-to-talk, whose problem is
    // stored in pushToTalkProblem.
    LogCapture log;
    const RadioSettings loaded = RadioSettings::load(store);
    EXPECT_FALSE(loaded.ptt.keys());
    EXPECT_EQ(loaded.pushToTalkText, "rigctld:localhost");
    EXPECT_EQ(loaded.pushToTalkProblem, "the stored setting pushToTalk cannot be read (push-to-talk 'rigctld:localhost': "
                                        "rigctld needs HOST:PORT, as rigctld:127.0.0.1:4532)");
    EXPECT_EQ(loaded.timing.delay, 0.2);
    EXPECT_EQ(loaded.timing.tail, 0.05);
    EXPECT_EQ(loaded.timing.limit, 60.0);
    EXPECT_EQ(loaded.selcallStandard, "zvei1");
    EXPECT_EQ(loaded.outputDevice, "Headset");
    EXPECT_TRUE(loaded.checkEachCall);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "The stored txDelay, '-1', is not a time from 0 to 3600 s: 0.2 is used",
                               "The stored txTail, 'soon', is not a time from 0 to 3600 s: 0.05 is used",
                               "The stored txLimit, '0', is not a time from 1 to 3600 s: 60 is used",
                               "The stored selcallStandard, 'natel', is no standard Sonaro knows: ZVEI-1 is used",
                               "The stored checkEachCall, 'sometimes', is neither on nor off: calls are checked",
                           }));
}
