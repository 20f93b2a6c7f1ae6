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

    // A call as a screen's call key starts it; the engine must be free.
    void callDtmf(const std::u16string& keys)
    {
        ASSERT_TRUE(engine->startCall({ToneEngine::Call::Kind::Dtmf, keys, false, {}, {}}));
    }
    void callZvei(const std::u16string& code, bool twice)
    {
        ASSERT_TRUE(engine->startCall({ToneEngine::Call::Kind::Selcall, code, twice, {}, {}}));
    }

    LogCapture log;
    MemorySettingsStore store;
    std::shared_ptr<ToneEngine> engine;
};
