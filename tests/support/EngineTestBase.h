#pragma once

#include "AudioOutput.h"
#include "LogCapture.h"
#include "MemorySettingsStore.h"
#include "ToneEngine.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>

// An engine over a store in memory, and the calls a screen makes. The fixtures give it an output.
class EngineTestBase : public ::testing::Test {
protected:
    // Launches and activates a new engine that plays on the output.
    void start(AudioOutput& output)
    {
        engine = ToneEngine::create(output, store);
        engine->loadSettings();
        log.clear();
    }

    // Ends the engine before the output it played on: its last player stays on the output.
    void end()
    {
        engine->waitForCalls();
        engine.reset();
    }

    // Stores the string, sets the busy flag and starts the worker, as a screen's call key does.
    void callDtmf(const std::u16string& keys)
    {
        engine->setDialString(keys);
        engine->setIsTonePlaying(true);
        engine->startDtmfTonePlayWithCall();
    }
    void callZvei(const std::u16string& code, bool twice)
    {
        engine->setSelcallCode(code);
        engine->setIsTonePlaying(true);
        if (twice)
            engine->startZveiTonePlayWithCall2();
        else
            engine->startZveiTonePlayWithCall();
    }

    LogCapture log;
    MemorySettingsStore store;
    std::shared_ptr<ToneEngine> engine;
};
