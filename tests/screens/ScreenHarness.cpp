/*
 * Builds the one tone engine every screen test shares and rewinds it between tests. The
 * constructor connects a memory store, a forwarding output aimed at a fresh recorder, and a fake
 * clock handed to Threads. reset() stops sound and lets sequences end, then swaps in a new
 * recorder and clock before reloading the cleared settings.
 */
#include "ScreenHarness.h"

#include "AudioOutput.h"
#include "ToneEngine.h"
#include "Threads.h"
#include "SettingsStore.h"

#include <QAbstractButton>
#include <QTest>

ScreenHarness& ScreenHarness::instance()
{
    // A function-local static, built on the first call and kept for the whole test run.
    static ScreenHarness harness;
    return harness;
}

ScreenHarness::ScreenHarness()
{
    outputs_.emplace_back();
    sleepers_.emplace_back(false);
    // std::list keeps element addresses stable, so this pointer stays valid as later resets append
    // sleepers.
    sleeper_ = &sleepers_.back();
    store_ = std::make_unique<MemorySettingsStore>();
    playing_ = std::make_unique<ForwardingAudioOutput>(outputs_.back());
    Threads::setSleeper(sleeper_);
    engine_ = ToneEngine::create(*playing_, *store_);
}

void ScreenHarness::finishSequences()
{
    sleeper_->releaseAll();
    engine().waitForCalls();
}

void ScreenHarness::reset(bool gatedClock)
{
    // Runs first so that workers waiting on a gated sleeper are let go before that sleeper is
    // replaced.
    finishSequences();
    engine().releaseKey();
    engine().setDialString(u"");
    engine().setSelcallCode(u"");
    outputs_.emplace_back();
    playing_->setTarget(outputs_.back());
    // A clock never runs backwards: the engine remembers when its last tone ended.
    sleepers_.emplace_back(gatedClock, sleeper_->now() + 1000.0);
    sleeper_ = &sleepers_.back();
    Threads::setSleeper(sleeper_);
    store_->clear();
    engine().loadSettings();
    log_.clear();
}

void ScreenHarness::press(QAbstractButton* button)
{
    QTest::mousePress(button, Qt::LeftButton);
}

void ScreenHarness::release(QAbstractButton* button)
{
    QTest::mouseRelease(button, Qt::LeftButton);
}

void ScreenHarness::tap(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QAbstractButton* ScreenHarness::button(QWidget* screen, const char* name)
{
    return screen->findChild<QAbstractButton*>(QString::fromLatin1(name));
}
