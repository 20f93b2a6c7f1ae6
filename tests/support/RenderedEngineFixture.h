#pragma once

#include "AudioOutput.h"
#include "LogCapture.h"
#include "MemoryUserDefaults.h"
#include "RenderedOutput.h"
#include "SonaroAppDelegate.h"
#include "ToneTimeline.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

// A launched and activated engine over a store in memory, playing into the real mixer, which is
// rendered offline on the sound's clock.
class RenderedEngineFixture : public ::testing::Test {
protected:
    explicit RenderedEngineFixture(bool gated = false)
        : sound(gated)
    {
        UserDefaults::setStandardUserDefaults(&store);
        AudioOutput::setShared(&sound.output());
        engine = SonaroAppDelegate::create();
        engine->applicationDidFinishLaunchingWithOptions();
        engine->applicationDidBecomeActive();
        log.clear();
    }

    ~RenderedEngineFixture() override
    {
        finish();
        engine.reset();
        AudioOutput::setShared(nullptr);
        UserDefaults::setStandardUserDefaults(nullptr);
    }

    // Lets every wait go and waits for the sequences to end.
    void finish()
    {
        sound.gate().releaseAll();
        engine->waitForSequences();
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

    // Everything heard once the sequences have ended and the last fade has run out.
    std::vector<HeardTone> heard()
    {
        finish();
        return sound.heardTones(engine->gainVal());
    }

    LogCapture log;
    MemoryUserDefaults store;
    RenderedOutput sound;
    std::shared_ptr<SonaroAppDelegate> engine;
};
