// The window's calls through a real sound server while the machine is busy. Started by
// tests/e2e/window_load_test.sh, which runs the server with a sink named Radio, records its
// monitor, keeps both cores busy and has multimon-ng judge the recording against what this
// program says it sent, one "sent: DEMODULATOR SYMBOLS" line each on standard output:
// dial strings from the keypad, five-tone codes twice from the ZVEI panel, saved codes from the
// Codes screen, and keys held on the keypad. SONARO_TEST_CALLS says how many dial strings and
// codes ("20 10").

#include "KeypadScreen.h"
#include "MemorySettingsStore.h"
#include "RadioSettings.h"
#include "CodesScreen.h"
#include "ToneEngine.h"
#include "SonaroApplication.h"
#include "SoundDeviceOutput.h"
#include "SonaroWindow.h"
#include "Theme.h"
#include "WindowLife.h"
#include "SelcallScreen.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {

void said(const char* demodulator, const QString& symbols)
{
    std::printf("sent: %s %s\n", demodulator, qPrintable(symbols));
    std::fflush(stdout);
}

template <typename Screen>
Screen* screen(SonaroWindow& window, int tab)
{
    window.tabs()->setCurrentIndex(tab);
    return qobject_cast<Screen*>(window.tabs()->widget(tab));
}

bool idle(ToneEngine& engine)
{
    return QTest::qWaitFor([&engine] { return !engine.isCallRunning(); }, 20000);
}

// A call as a finger makes it: the display's code, then the call key; done once the engine is free.
bool call(ToneEngine& engine, SegmentDisplay* display, QAbstractButton* key, const QString& code)
{
    display->setText(code);
    QTest::mouseClick(key, Qt::LeftButton);
    const bool done = idle(engine);
    QTest::qWait(300);
    return done;
}

bool holdKeys(ToneEngine& engine, KeypadScreen* keypad, int times)
{
    auto* seven = keypad->findChild<QAbstractButton*>(QStringLiteral("key7"));
    for (int i = 0; i < times && seven; ++i) {
        QTest::mousePress(seven, Qt::LeftButton);
        QTest::qWait(400);
        QTest::mouseRelease(seven, Qt::LeftButton);
        QTest::qWait(400);
        said("DTMF", QStringLiteral("7"));
    }
    return seven && idle(engine);
}

bool callSavedCodes(ToneEngine& engine, CodesScreen* codes)
{
    const SavedCode gate{QStringLiteral("Gate"), SavedCode::Kind::Dtmf, QStringLiteral("555#"), QString(), false};
    const SavedCode north{QStringLiteral("North"), SavedCode::Kind::Selcall, QStringLiteral("21534"), QStringLiteral("zvei1"), true};
    for (const SavedCode& code : {gate, north}) {
        if (!codes->saveCode(code) || !QTest::qWaitFor([codes] { return !codes->isBusy(); }, 5000))
            return false;
        if (!codes->callCode(code.name) || !idle(engine))
            return false;
        QTest::qWait(300);
        said(code.kind == SavedCode::Kind::Dtmf ? "DTMF" : "ZVEI1", code.code);
        if (code.twice)
            said("ZVEI1", code.code);
    }
    return true;
}

int run(ToneEngine& engine, SoundDeviceOutput& sound, int dialStrings, int codes)
{
    SonaroWindow window(engine, &sound);
    WindowLife::begin(window);
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(1000); // the radio link and the sound device settle
    auto* keypad = screen<KeypadScreen>(window, 0);
    auto* keypadCall = keypad->findChild<QAbstractButton*>(QStringLiteral("callKey"));
    for (int i = 0; i < dialStrings; ++i) {
        if (!call(engine, keypad->display(), keypadCall, QStringLiteral("1234567890*#")))
            return 1;
        said("DTMF", QStringLiteral("1234567890*#"));
    }
    if (!holdKeys(engine, keypad, 3))
        return 1;
    auto* zvei = screen<SelcallScreen>(window, 1);
    auto* zveiTwice = zvei->findChild<QAbstractButton*>(QStringLiteral("callTwiceKey"));
    for (int i = 0; i < codes; ++i) {
        if (!call(engine, zvei->display(), zveiTwice, QStringLiteral("19382")))
            return 1;
        said("ZVEI1", QStringLiteral("19382"));
        said("ZVEI1", QStringLiteral("19382"));
    }
    if (!callSavedCodes(engine, screen<CodesScreen>(window, 2)))
        return 1;
    QTest::qWait(500);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QStringList counts = qEnvironmentVariable("SONARO_TEST_CALLS", QStringLiteral("20 10")).split(QLatin1Char(' '));
    MemorySettingsStore store;
    store.setStringValue(RadioSettings::kOutputDeviceKey, "Radio");
    SoundDeviceOutput sound;
    int status = 1;
    {
        const std::shared_ptr<ToneEngine> engine = ToneEngine::create(sound, store);
        SonaroApplication application(argc, argv, engine);
        Theme::apply(application);
        status = run(*engine, sound, counts.value(0).toInt(), counts.value(1).toInt());
        WindowLife::end(*engine);
    }
    return status;
}
