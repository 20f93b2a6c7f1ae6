#pragma once

#include "AudioOutput.h"
#include "FakeSleeper.h"
#include "LogCapture.h"
#include "MemoryUserDefaults.h"
#include "RecordingAudioOutput.h"
#include "SonaroAppDelegate.h"
#include "Threads.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

// A launched and activated engine over a store in memory, a recording output and a fake clock.
class EngineFixture : public ::testing::Test {
protected:
    explicit EngineFixture(bool gatedClock = false)
        : sleeper(gatedClock)
    {
        UserDefaults::setStandardUserDefaults(&store);
        AudioOutput::setShared(&output);
        Threads::setSleeper(&sleeper);
        engine = SonaroAppDelegate::create();
        engine->applicationDidFinishLaunchingWithOptions();
        engine->applicationDidBecomeActive();
        log.clear();
    }

    ~EngineFixture() override
    {
        sleeper.releaseAll();
        engine->waitForSequences();
        engine.reset();
        Threads::setSleeper(nullptr);
        AudioOutput::setShared(nullptr);
        UserDefaults::setStandardUserDefaults(nullptr);
    }

    // Stores the string, sets the busy flag and starts the worker, as a screen's call key does.
    void callDtmf(const std::u16string& keys)
    {
        engine->setDtmfToneKeys(keys);
        engine->setIsTonePlaying(true);
        engine->startDtmfTonePlayWithCall();
    }
    void callZvei(const std::u16string& code, bool twice)
    {
        engine->setZveiToneKeys(code);
        engine->setIsTonePlaying(true);
        if (twice)
            engine->startZveiTonePlayWithCall2();
        else
            engine->startZveiTonePlayWithCall();
    }

    LogCapture log;
    MemoryUserDefaults store;
    RecordingAudioOutput output;
    FakeSleeper sleeper;
    std::shared_ptr<SonaroAppDelegate> engine;
};
