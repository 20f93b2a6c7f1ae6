// The window through a real sound server, whose chosen sink is pulled away while a key is held,
// as a USB sound interface is pulled out. Started by tests/e2e/window_loss_test.sh, which runs
// the server, names the sink's module and records the default sink: the banner must say what
// happened within a second and a half, and the next call must sound on the default sink without
// a restart (the script decodes that recording).

#include "KeypadScreen.h"
#include "MemorySettingsStore.h"
#include "RadioSettings.h"
#include "ToneEngine.h"
#include "SonaroApplication.h"
#include "SoundDeviceOutput.h"
#include "SonaroWindow.h"
#include "SettingsStore.h"
#include "WindowLife.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

class GuiSoundLossTest : public QObject {
    Q_OBJECT

public:
    GuiSoundLossTest(ToneEngine& engine, SoundDeviceOutput& sound, SettingsStore& store)
        : engine(engine)
        , sound(sound)
        , store(store)
    {
    }

private slots:
    void choosingAnotherDeviceMidToneMovesTheTone();
    void pulledSinkIsShownAndTheNextCallSoundsOnTheDefault();

private:
    // Starts the window as the program does; its keypad, or nullptr when it never showed.
    KeypadScreen* start(SonaroWindow& window);
    static QAbstractButton* key(KeypadScreen& keypad, const QString& text);
    static void press(QAbstractButton* key, int ms);

    ToneEngine& engine;
    SoundDeviceOutput& sound;
    SettingsStore& store;
};

KeypadScreen* GuiSoundLossTest::start(SonaroWindow& window)
{
    WindowLife::begin(window);
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    return qobject_cast<KeypadScreen*>(window.tabs()->widget(0));
}

QAbstractButton* GuiSoundLossTest::key(KeypadScreen& keypad, const QString& text)
{
    for (QAbstractButton* candidate : keypad.keys()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// Long enough, and apart long enough, for a receiver to take each press as a digit.
void GuiSoundLossTest::press(QAbstractButton* key, int ms)
{
    QTest::mousePress(key, Qt::LeftButton);
    QTest::qWait(ms);
    QTest::mouseRelease(key, Qt::LeftButton);
    QTest::qWait(ms);
}

// A device chosen while a key is held (as the radio dialog saves it): the held tone goes on, from
// then on through the new device; the script hears 7 on both sinks. Nothing is said above the tabs.
void GuiSoundLossTest::choosingAnotherDeviceMidToneMovesTheTone()
{
    if (qEnvironmentVariableIsEmpty("SONARO_TEST_SINK_MODULE"))
        QSKIP("needs a sound server with the sinks Radio1 and Radio2");
    store.setStringValue(RadioSettings::kOutputDeviceKey, "Radio2");
    SonaroWindow window(engine, &sound);
    KeypadScreen* keypad = start(window);
    QVERIFY(keypad);
    QAbstractButton* seven = key(*keypad, QStringLiteral("7"));
    QVERIFY(seven);

    QTest::mousePress(seven, Qt::LeftButton);
    QTest::qWait(600);
    store.setStringValue(RadioSettings::kOutputDeviceKey, "Radio1");
    window.connectRadio();
    QTest::qWait(600);
    QVERIFY(engine.isBusy());
    QTest::mouseRelease(seven, Qt::LeftButton);
    QTRY_VERIFY(!engine.isBusy());
    QTest::qWait(300); // the tone's tail, through the server
    QCOMPARE(window.soundMessage(), QString());
    store.setStringValue(RadioSettings::kOutputDeviceKey, "Radio3");
}

void GuiSoundLossTest::pulledSinkIsShownAndTheNextCallSoundsOnTheDefault()
{
    const QString module = qEnvironmentVariable("SONARO_TEST_SINK_MODULE");
    if (module.isEmpty())
        QSKIP("needs a sound server whose sink module SONARO_TEST_SINK_MODULE names");
    SonaroWindow window(engine, &sound);
    KeypadScreen* keypad = start(window);
    QVERIFY(keypad);
    QAbstractButton* five = key(*keypad, QStringLiteral("5"));
    QVERIFY(five);

    QTest::mousePress(five, Qt::LeftButton);
    QTest::qWait(500);
    QVERIFY(engine.isBusy());
    QCOMPARE(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module}), 0);
    QElapsedTimer sincePulled;
    sincePulled.start();
    QTRY_VERIFY_WITH_TIMEOUT(window.soundMessage().startsWith(QStringLiteral("Sound stopped: the sound device 'Radio3' went away.")), 3000);
    QVERIFY2(sincePulled.elapsed() <= 1500, qPrintable(QStringLiteral("shown after %1 ms").arg(sincePulled.elapsed())));
    QTest::mouseRelease(five, Qt::LeftButton);

    keypad->display()->setText(QString());
    for (const char* digit : {"1", "2", "3"}) {
        QAbstractButton* next = key(*keypad, QString::fromLatin1(digit));
        QVERIFY(next);
        press(next, 150);
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.soundMessage().isEmpty(), 3000);
    QTest::mouseClick(keypad->findChild<QAbstractButton*>(QStringLiteral("callKey")), Qt::LeftButton);
    QTest::qWait(100);
    engine.waitForCalls();
    QTest::qWait(300); // the call's tail, through the server
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    MemorySettingsStore store;
    store.setStringValue(RadioSettings::kOutputDeviceKey, "Radio3");
    SoundDeviceOutput sound;
    int failures = 0;
    {
        const std::shared_ptr<ToneEngine> engine = ToneEngine::create(sound, store);
        SonaroApplication application(argc, argv, engine);
        GuiSoundLossTest test(*engine, sound, store);
        failures = QTest::qExec(&test, argc, argv);
        engine->shutdown();
    }
    return failures == 0 ? 0 : 1;
}

#include "GuiSoundLossTest.moc"
