// The window started as the program starts it, in a process of its own so that the application
// becomes active for the first time: nothing loads the settings by hand. They load at that moment,
// and a call then plays by them, rendered on the sound's own clock.

#include "AudioOutput.h"
#include "LogCapture.h"
#include "MemorySettingsStore.h"
#include "RenderedOutput.h"
#include "ToneEngine.h"
#include "SonaroApplication.h"
#include "SonaroWindow.h"
#include "SoundClock.h"
#include "StoredSettings.h"
#include "ToneTimeline.h"
#include "SettingsStore.h"
#include "WindowLife.h"

#include <QGuiApplication>
#include <QTest>

#include <algorithm>

namespace {

// As stored, all but the sample rate away from their defaults.
constexpr float kGain = 0.25f;
constexpr float kDtmfStep = 0.15f;
constexpr float kZveiStep = 0.12f;
constexpr float kRepeatPause = 0.9f;

} // namespace

class WindowStartTest : public QObject {
    Q_OBJECT

public:
    WindowStartTest(ToneEngine& engine, RenderedOutput& sound, const LogCapture& log)
        : engine(engine)
        , sound(sound)
        , log(log)
    {
    }

private slots:
    void storedSettingsLoadAsTheWindowBecomesActive();

private:
    ToneEngine& engine;
    RenderedOutput& sound;
    const LogCapture& log;
};

void WindowStartTest::storedSettingsLoadAsTheWindowBecomesActive()
{
    QCOMPARE(engine.dtmfStep(), 0.0f); // nothing loaded yet
    SonaroWindow window(engine);
    WindowLife::begin(window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    QTRY_COMPARE(engine.dtmfStep(), kDtmfStep);
    QCOMPARE(engine.gain(), kGain);
    QCOMPARE(engine.zvei1Step(), kZveiStep);
    QCOMPARE(engine.selcallRepeatPause(), kRepeatPause);
    QCOMPARE(engine.samplerate(), 44100);
    const std::vector<std::string> lines = log.lines();
    QCOMPARE(std::count(lines.begin(), lines.end(), std::string("DEBUG: dtmfTonePauseInterval: 0.150000")), 1);

    // A call plays by them: its tone lasts the stored step, at the stored level.
    ToneEngine::Call call;
    call.keys = u"5";
    QVERIFY(engine.startCall(call));
    engine.waitForCalls();
    const std::vector<HeardTone> heard = sound.heardTones(engine.gain());
    QCOMPARE(heard.size(), size_t(1));
    QCOMPARE(heard.front().end - heard.front().start, SoundClock::framesFor(kDtmfStep));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window asks the real device too; the test listens to the rendered sound only.
    qputenv("SDL_AUDIODRIVER", "dummy");
    MemorySettingsStore store;
    const std::pair<StoredSettings::Index, float> stored[] = {{StoredSettings::kSamplerate, 44100},
        {StoredSettings::kGain, kGain}, {StoredSettings::kDtmfStep, kDtmfStep},
        {StoredSettings::kZvei1Step, kZveiStep}, {StoredSettings::kSelcallRepeatPause, kRepeatPause}};
    for (const auto& [index, value] : stored)
        StoredSettings::store(store, StoredSettings::at(index), value);
    LogCapture log;
    RenderedOutput sound;
    int failures = 0;
    {
        const std::shared_ptr<ToneEngine> engine = ToneEngine::create(sound.output(), store);
        SonaroApplication application(argc, argv, engine);
        WindowStartTest test(*engine, sound, log);
        failures = QTest::qExec(&test, argc, argv);
        engine->shutdown();
    }
    return failures == 0 ? 0 : 1;
}

#include "WindowStartTest.moc"
