#pragma once

#include "FakeSleeper.h"
#include "ForwardingAudioOutput.h"
#include "LogCapture.h"
#include "MemorySettingsStore.h"
#include "RecordingAudioOutput.h"

#include <QList>

#include <list>
#include <memory>

class QAbstractButton;
class QWidget;
class ToneEngine;

// The engine of the screen tests, handed to the application and to every screen, over a store in
// memory, a recording output and a fake clock. reset() gives each test a quiet, freshly activated engine.
class ScreenHarness {
public:
    static ScreenHarness& instance();

    ToneEngine& engine() { return *engine_; }
    const std::shared_ptr<ToneEngine>& sharedEngine() const { return engine_; }
    RecordingAudioOutput& output() { return outputs_.back(); }
    // The engine plays on that output until the next reset() or playOn().
    void playOn(AudioOutput& output) { playing_->setTarget(output); }
    MemorySettingsStore& store() { return *store_; }
    FakeSleeper& sleeper() { return *sleeper_; }
    LogCapture& log() { return log_; }

    // Stops what sounds, lets running sequences end, and starts over; with a gated clock the
    // sequence workers wait at every sleep until the test lets them go.
    void reset(bool gatedClock = false);
    // Lets every worker go and waits for them all.
    void finishSequences();

    static void press(QAbstractButton* button);
    static void release(QAbstractButton* button);
    static void tap(QAbstractButton* button);

    // A screen's button by its object name in the screen's interface file.
    static QAbstractButton* button(QWidget* screen, const char* name);

private:
    ScreenHarness();

    LogCapture log_;
    std::list<RecordingAudioOutput> outputs_; // earlier ones outlive the players made on them
    std::unique_ptr<MemorySettingsStore> store_;
    std::unique_ptr<ForwardingAudioOutput> playing_; // the engine's, on the recorder of the test
    std::list<FakeSleeper> sleepers_;
    FakeSleeper* sleeper_ = nullptr;
    // Last, so that it goes first: its last player still records on the clock and output above.
    std::shared_ptr<ToneEngine> engine_;
};

inline ScreenHarness& harness()
{
    return ScreenHarness::instance();
}
