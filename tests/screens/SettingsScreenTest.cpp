/*
 * Checks that the settings screen shows the engine's values, passes slider moves to the engine and
 * its labels, and restores the defaults or saves them. Most tests use a screen built in init() on
 * the shared harness engine, after loading a rate of 22050 and a gain of 0.3 from the memory
 * store. The save tests instead build their own engine over a QSettingsStore file in the temporary
 * directory, so that what is written can be read back from the disk.
 */
#include "SettingsScreenTest.h"

#include "FloatSlider.h"
#include "QSettingsStore.h"
#include "ScreenHarness.h"
#include "SettingsScreen.h"
#include "ToneEngine.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace {

// Collects the text of every row label, in tag order, so that a test compares all five at once.
QStringList labels(const SettingsScreen& screen)
{
    QStringList texts;
    for (int tag = 0; tag < SettingsScreen::kRows; ++tag)
        texts << screen.label(tag)->text();
    return texts;
}

} // namespace

void SettingsScreenTest::init()
{
    harness().reset();
    harness().store().set("defaultsSamplerate", 22050);
    harness().store().set("defaultsGain", 0.3);
    // The values are set in the store first and then loaded, because the screen reads the engine
    // and not the store.
    harness().engine().loadSettings();
    settings = std::make_unique<SettingsScreen>(harness().engine());
}

void SettingsScreenTest::cleanup()
{
    settings.reset();
}

// The view loads when first shown, after the activation that loaded the stored settings.
void SettingsScreenTest::viewShowsTheEnginesValues()
{
    // The view is built lazily, so nothing is set up until the first show().
    QVERIFY(!settings->isSetUp());
    settings->show();
    QVERIFY(settings->isSetUp());
    QCOMPARE(settings->slider(0)->value(), 22050.0f);
    QCOMPARE(settings->slider(1)->value(), 0.3f);
    QCOMPARE(labels(*settings), (QStringList{"22050 Hz · tones +100 %", "0.3", "0.07 sec", "0.04 sec", "0.6 sec"}));
}

// A hand-edited file: a day-long step is limited as it loads, and a negative gain, which no slider
// can show, is still what the label says.
void SettingsScreenTest::storedValuesBeyondTheSlidersShowWhatTheEngineUses()
{
    harness().store().set("defaultsDtmfTonePause", 86400);
    harness().store().set("defaultsGain", -0.2);
    harness().engine().loadSettings();
    settings->show();
    // The stored 86400 is clamped to 0.5 as it loads, and the slider and label show that clamped
    // value.
    QCOMPARE(harness().engine().dtmfStep(), 0.5f);
    QCOMPARE(settings->slider(2)->value(), 0.5f);
    QCOMPARE(labels(*settings), (QStringList{"22050 Hz · tones +100 %", "-0.2", "0.50 sec", "0.04 sec", "0.6 sec"}));
}

void SettingsScreenTest::movedSliderReachesTheEngineAndItsLabel_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("engine");
    // The label rounds; the engine takes the rate truncated.
    QTest::newRow("rate rounds up in the label only") << 0 << 44100.6f << "44101 Hz" << 44100.0;
    QTest::newRow("rate below the half") << 0 << 48000.4f << "48000 Hz · tones −8 %" << 48000.0;
    // The gain label has one decimal, so 0.25 reads "0.2"; the steps have two, so 0.125 reads
    // "0.12 sec".
    QTest::newRow("gain") << 1 << 0.25f << "0.2" << 0.25;
    QTest::newRow("dtmf step") << 2 << 0.125f << "0.12 sec" << 0.125;
    // The engine holds a float, and 0.07 has no exact float form, so the expected value is the
    // float widened to double.
    QTest::newRow("zvei step") << 3 << 0.07f << "0.07 sec" << double(0.07f);
    QTest::newRow("repeat pause") << 4 << 1.25f << "1.2 sec" << 1.25;
}

void SettingsScreenTest::movedSliderReachesTheEngineAndItsLabel()
{
    QFETCH(int, tag);
    QFETCH(float, value);
    QFETCH(QString, label);
    QFETCH(double, engine);
    settings->show();
    QVERIFY(QTest::qWaitForWindowExposed(settings.get()));
    // Cleared once the window is exposed, so that only the line from changeSetting is left.
    harness().log().clear();
    FloatSlider* slider = settings->slider(tag);
    slider->setValue(value);
    settings->changeSetting(slider);
    QCOMPARE(settings->label(tag)->text(), label);
    ToneEngine& e = harness().engine();
    // Indexed by tag in slider order: rate, gain, DTMF step, ZVEI step, repeat pause.
    const double values[] = {double(e.samplerate()), e.gain(), e.dtmfStep(), e.zvei1Step(),
                             e.selcallRepeatPause()};
    QCOMPARE(values[tag], engine);
    QCOMPARE(harness().log().lines(),
             std::vector<std::string>{"DEBUG: changeSetting, sender: " + std::to_string(tag) + ", value: " + std::to_string(double(value))});
}

void SettingsScreenTest::sliderMovedByTheUser()
{
    settings->show();
    settings->slider(0)->setFocus();
    // End moves the slider to its maximum, which for the rate is 96000; Home on the DTMF slider
    // gives its minimum of 0.01.
    QTest::keyClick(settings->slider(0), Qt::Key_End);
    QCOMPARE(harness().engine().samplerate(), 96000);
    QCOMPARE(settings->label(0)->text(), QStringLiteral("96000 Hz · tones −54 %"));
    QTest::keyClick(settings->slider(2), Qt::Key_Home);
    QCOMPARE(harness().engine().dtmfStep(), 0.01f);
    QCOMPARE(settings->label(2)->text(), QStringLiteral("0.01 sec"));
}

void SettingsScreenTest::sliderWithAnUnknownTagOnlyLogs()
{
    settings->show();
    QVERIFY(QTest::qWaitForWindowExposed(settings.get()));
    // A slider outside the screen, with tag 7 beyond the five rows, so changeSetting only logs it.
    FloatSlider stray;
    stray.setProperty("tag", 7);
    stray.setValue(0.5f);
    const QStringList before = labels(*settings);
    harness().log().clear();
    settings->changeSetting(&stray);
    QCOMPARE(harness().log().lines(), std::vector<std::string>{"DEBUG: changeSetting, sender: 7, value: 0.500000"});
    QCOMPARE(labels(*settings), before);
    QCOMPARE(harness().engine().samplerate(), 22050);
}

void SettingsScreenTest::resetBringsBackTheDefaultsWithoutSaving()
{
    settings->show();
    // Reset puts the defaults into the engine and the labels, but the store keeps 22050 until a
    // save, so the next load brings it back.
    QTest::mouseClick(settings->findChild<QAbstractButton*>("resetButton"), Qt::LeftButton);
    QCOMPARE(labels(*settings), (QStringList{"44100 Hz", "0.4", "0.07 sec", "0.04 sec", "0.6 sec"}));
    ToneEngine& e = harness().engine();
    QCOMPARE(e.samplerate(), 44100);
    QCOMPARE(e.gain(), 0.4f);
    QCOMPARE(e.dtmfStep(), 0.07f);
    QCOMPARE(e.zvei1Step(), 0.04f);
    QCOMPARE(e.selcallRepeatPause(), 0.6f);
    QCOMPARE(harness().store().intValue("defaultsSamplerate"), 22050);
    e.loadSettings();
    QCOMPARE(e.samplerate(), 22050);
}

// Through a real settings file: what a save writes, the next activation reads.
void SettingsScreenTest::saveStoresAndTheNextActivationReloads()
{
    // A separate engine over a real file, so the harness engine and its store are left as they
    // were.
    QSettingsStore file(dir.filePath(QStringLiteral("sonaro.conf")));
    const std::shared_ptr<ToneEngine> engine = ToneEngine::create(harness().output(), file);
    engine->loadSettings();
    SettingsScreen screen(*engine);
    screen.show();
    // 48000.7 is saved as 48000, truncated in the same way the engine truncates the rate.
    screen.slider(0)->setValue(48000.7f);
    screen.slider(4)->setValue(1.5f);
    QTest::mouseClick(screen.findChild<QAbstractButton*>("saveButton"), Qt::LeftButton);
    const QSettingsStore reread(dir.filePath(QStringLiteral("sonaro.conf")));
    QCOMPARE(reread.intValue("defaultsSamplerate"), 48000);
    QCOMPARE(reread.floatValue("defaultsGain"), 0.4f); // untouched, saved with the rest
    QCOMPARE(reread.floatValue("defaultsZveiRepeatPause"), 1.5f);
    engine->loadSettings();
    QCOMPARE(engine->samplerate(), 48000);
    QCOMPARE(engine->selcallRepeatPause(), 1.5f);
    QCOMPARE(screen.saveStatusLabel()->text(), QStringLiteral("Saved."));
}

// A disk that takes no more (here a file-size limit of 16 bytes, which binds root as well): the
// screen says the save failed, and the file saved before is left as it was.
void SettingsScreenTest::failedSaveSaysSoAndKeepsTheOldFile()
{
    const QString path = dir.filePath(QStringLiteral("full/sonaro.conf"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("full"))));
    {
        QSettingsStore before(path);
        before.setFloatValue("defaultsGain", 0.25f);
        QVERIFY(before.sync());
    }
    QSettingsStore file(path);
    const std::shared_ptr<ToneEngine> engine = ToneEngine::create(harness().output(), file);
    engine->loadSettings();
    SettingsScreen screen(*engine);
    screen.show();
    screen.slider(1)->setValue(0.9f);
    // Once past RLIMIT_FSIZE the process would get SIGXFSZ, which terminates it by default; with
    // the signal ignored, the write fails and the save reports that failure.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    // The current limit is kept so that it can be restored straight after the click, before
    // anything else writes.
    getrlimit(RLIMIT_FSIZE, &unlimited);
    rlimit tiny = unlimited;
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    QTest::mouseClick(screen.findChild<QAbstractButton*>("saveButton"), Qt::LeftButton);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    QVERIFY(screen.saveStatusLabel()->text().startsWith(QStringLiteral("Could not save")));
    QFile stored(path); // read from the disk, past this process's own settings cache
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray text = stored.readAll();
    // The gain saved earlier, 0.25, is still on disk, and the 0.9 from the failed save is not.
    QVERIFY2(text.contains("defaultsGain=0.25\n") && !text.contains("0.9"), text.constData());
}

void SettingsScreenTest::unsavedChangeIsUndoneByTheNextActivation()
{
    settings->show();
    settings->slider(1)->setValue(0.9f);
    // changeSetting changes only the engine; the store still holds 0.3 from init, so the next load
    // restores 0.3.
    settings->changeSetting(settings->slider(1));
    QCOMPARE(harness().engine().gain(), 0.9f);
    harness().engine().loadSettings();
    QCOMPARE(harness().engine().gain(), 0.3f);
    QCOMPARE(settings->label(1)->text(), QStringLiteral("0.9")); // the screen is not told
}
