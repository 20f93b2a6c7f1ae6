// "Check each call" in the window, through a real sound server. Started by
// tests/e2e/window_check_test.sh, which runs the server with a sink named Radio and says, in
// SONARO_TEST_MONITOR, whether the sound system offers monitors ("yes") or not ("no"):
// - a clean dial string and a clean five-tone code get a tick on their displays and are logged as
//   sent and verified, each judged at most 300 ms after its last tone;
// - another program's DTMF "9" played into the same sink during a call gets a warning naming what
//   was heard, and the log marks the call not verified;
// - where there is no monitor, the setting is shown unavailable with the reason, and a call is
//   sent unchecked: no mark, nothing logged.

#include "KeypadScreen.h"
#include "ListenScreen.h"
#include "LogCapture.h"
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
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

class GuiCallCheckTest : public QObject {
    Q_OBJECT

public:
    GuiCallCheckTest(ToneEngine& engine, SoundDeviceOutput& sound, SettingsStore& store)
        : engine(engine)
        , sound(sound)
        , store(store)
    {
    }

private slots:
    void theSettingSaysWhetherCallsCanBeChecked();
    void cleanCallsAreTickedAndLoggedVerified();
    void anotherProgramsKeyInTheCallIsWarned();
    void withoutAMonitorCallsGoOutUnmarked();
    void turnedOffCallsAreNotChecked();

private:
    static bool monitors() { return qEnvironmentVariable("SONARO_TEST_MONITOR") == QLatin1String("yes"); }
    bool start(SonaroWindow& window);
    template <typename Screen>
    static Screen* screen(SonaroWindow& window, int tab)
    {
        return qobject_cast<Screen*>(window.tabs()->widget(tab));
    }
    // Calls what the display shows and waits for the engine to be free again.
    void call(SegmentDisplay* display, QAbstractButton* callKey, const QString& code);
    // Every "judged N ms after its last tone" logged so far.
    static std::vector<int> judgedAfter(const LogCapture& log);

    ToneEngine& engine;
    SoundDeviceOutput& sound;
    SettingsStore& store;
};

bool GuiCallCheckTest::start(SonaroWindow& window)
{
    WindowLife::begin(window);
    return QTest::qWaitForWindowExposed(&window);
}

void GuiCallCheckTest::call(SegmentDisplay* display, QAbstractButton* callKey, const QString& code)
{
    display->setText(code);
    QTest::mouseClick(callKey, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isCallRunning(), 15000);
}

std::vector<int> GuiCallCheckTest::judgedAfter(const LogCapture& log)
{
    static const QRegularExpression judged(QStringLiteral("judged (\\d+) ms after its last tone"));
    std::vector<int> all;
    for (const std::string& line : log.lines()) {
        const QRegularExpressionMatch match = judged.match(QString::fromStdString(line));
        if (match.hasMatch())
            all.push_back(match.captured(1).toInt());
    }
    return all;
}

// The settings ask the sound system, away from the window, whether the device has a monitor.
void GuiCallCheckTest::theSettingSaysWhetherCallsCanBeChecked()
{
    SonaroWindow window(engine, &sound);
    QVERIFY(start(window));
    window.tabs()->setCurrentIndex(4);
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("checkCallsBox"));
    auto* note = window.findChild<QLabel*>(QStringLiteral("checkCallsNote"));
    QVERIFY(box && note);
    QTRY_VERIFY_WITH_TIMEOUT(!note->text().startsWith(QStringLiteral("Looking")), 10000);
    QCOMPARE(box->isEnabled(), monitors());
    QCOMPARE(box->isChecked(), monitors());
    if (!monitors())
        QVERIFY2(note->text().startsWith(QStringLiteral("Unavailable: the sound system offers no monitor of 'Radio'")),
                 qPrintable(note->text()));
    window.tabs()->setCurrentIndex(0);
}

void GuiCallCheckTest::cleanCallsAreTickedAndLoggedVerified()
{
    if (!monitors())
        QSKIP("the sound system offers no monitor");
    LogCapture log;
    SonaroWindow window(engine, &sound);
    QVERIFY(start(window));
    auto* keypad = screen<KeypadScreen>(window, 0);
    auto* zvei = screen<SelcallScreen>(window, 1);
    auto* listen = screen<ListenScreen>(window, 3);
    QVERIFY(keypad && zvei && listen);

    call(keypad->display(), keypad->findChild<QAbstractButton*>(QStringLiteral("callKey")), QStringLiteral("1234567890"));
    QTRY_VERIFY_WITH_TIMEOUT(!keypad->display()->checkShown().isEmpty(), 3000);
    QCOMPARE(keypad->display()->checkShown(), QStringLiteral("✓ Heard as sent"));
    QVERIFY(!keypad->display()->checkIsWarning());

    call(zvei->display(), zvei->findChild<QAbstractButton*>(QStringLiteral("callTwiceKey")), QStringLiteral("21534"));
    QTRY_VERIFY_WITH_TIMEOUT(!zvei->display()->checkShown().isEmpty(), 3000);
    QCOMPARE(zvei->display()->checkShown(), QStringLiteral("✓ Heard as sent"));

    // A saved code in another standard, at its own step: said on the codes' status line.
    auto* codes = screen<CodesScreen>(window, 2);
    QVERIFY(codes);
    QVERIFY(codes->saveCode({QStringLiteral("North gate"), SavedCode::Kind::Selcall, QStringLiteral("11233"), QStringLiteral("ccir1"), false}));
    QTRY_VERIFY(!codes->isBusy() && !codes->codes().empty());
    QVERIFY(codes->callCode(QStringLiteral("North gate")));
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isCallRunning(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(codes->status(), QStringLiteral("North gate: ✓ Heard as sent"), 3000);

    QTRY_COMPARE(listen->calls().size(), size_t{3});
    QCOMPARE(listen->calls()[0].code, QStringLiteral("1234567890"));
    QCOMPARE(listen->calls()[1].code, QStringLiteral("21534"));
    QCOMPARE(listen->calls()[2].standard, QStringLiteral("ccir1"));
    for (const HeardCall& sent : listen->calls())
        QCOMPARE(sent.sent, QString::fromLatin1(HeardCall::kVerified));
    const std::vector<int> after = judgedAfter(log);
    QCOMPARE(after.size(), size_t{3});
    for (const int ms : after)
        QVERIFY2(ms <= 300, qPrintable(QStringLiteral("judged %1 ms after the last tone").arg(ms)));

    // A changed dial string is no longer the one that was checked.
    keypad->display()->setText(QStringLiteral("123"));
    QCOMPARE(keypad->display()->checkShown(), QString());
}

// The script's DTMF "9" starts once the call's check listens to the monitor, over the first keys.
void GuiCallCheckTest::anotherProgramsKeyInTheCallIsWarned()
{
    const QString nine = qEnvironmentVariable("SONARO_TEST_NINE");
    if (!monitors() || nine.isEmpty())
        QSKIP("needs a monitor and SONARO_TEST_NINE, a DTMF 9 to play");
    SonaroWindow window(engine, &sound);
    QVERIFY(start(window));
    auto* keypad = screen<KeypadScreen>(window, 0);
    auto* listen = screen<ListenScreen>(window, 3);
    QVERIFY(keypad && listen);
    const size_t before = listen->calls().size();
    QProcess other;
    other.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                       QStringLiteral("for i in $(seq 100); do pactl list short source-outputs | grep -q . && break; "
                                                      "sleep 0.05; done; sleep 0.2; paplay --latency-msec=20 --device=Radio '%1'")
                                           .arg(nine)});
    call(keypad->display(), keypad->findChild<QAbstractButton*>(QStringLiteral("callKey")), QStringLiteral("1234567890"));
    QTRY_COMPARE_WITH_TIMEOUT(other.state(), QProcess::NotRunning, 10000);
    QCOMPARE(other.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!keypad->display()->checkShown().isEmpty(), 3000);
    const QString shown = keypad->display()->checkShown();
    QVERIFY2(shown.startsWith(QStringLiteral("⚠ Not heard as sent: heard ")) && shown.contains(QLatin1Char('9')), qPrintable(shown));
    QVERIFY(keypad->display()->checkIsWarning());
    // A picture of the warning, for whoever looks (SONARO_CHECK_SHOT=file.png).
    if (const QString shot = qEnvironmentVariable("SONARO_CHECK_SHOT"); !shot.isEmpty())
        window.grab().save(shot);
    QTRY_COMPARE(listen->calls().size(), before + 1);
    QCOMPARE(listen->calls().back().sent, QString::fromLatin1(HeardCall::kNotVerified));
    QVERIFY2(listen->calls().back().heard.contains(QStringLiteral("heard ")), qPrintable(listen->calls().back().heard));
}

void GuiCallCheckTest::withoutAMonitorCallsGoOutUnmarked()
{
    if (monitors())
        QSKIP("the sound system offers monitors");
    SonaroWindow window(engine, &sound);
    QVERIFY(start(window));
    auto* keypad = screen<KeypadScreen>(window, 0);
    auto* listen = screen<ListenScreen>(window, 3);
    QVERIFY(keypad && listen);
    call(keypad->display(), keypad->findChild<QAbstractButton*>(QStringLiteral("callKey")), QStringLiteral("159"));
    QTest::qWait(600);
    QCOMPARE(keypad->display()->checkShown(), QString());
    QCOMPARE(listen->calls().size(), size_t{0});
}

// Turned off in the settings: stored at once, and the next call is neither marked nor logged.
void GuiCallCheckTest::turnedOffCallsAreNotChecked()
{
    if (!monitors())
        QSKIP("the sound system offers no monitor");
    SonaroWindow window(engine, &sound);
    QVERIFY(start(window));
    window.tabs()->setCurrentIndex(4);
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("checkCallsBox"));
    QVERIFY(box);
    QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), 10000);
    QVERIFY(box->isChecked());
    box->click();
    QCOMPARE(store.stringValue(RadioSettings::kCheckEachCallKey), std::string("off"));
    window.tabs()->setCurrentIndex(0);
    auto* keypad = screen<KeypadScreen>(window, 0);
    auto* listen = screen<ListenScreen>(window, 3);
    QVERIFY(keypad && listen);
    const size_t before = listen->calls().size();
    call(keypad->display(), keypad->findChild<QAbstractButton*>(QStringLiteral("callKey")), QStringLiteral("159"));
    QTest::qWait(600);
    QCOMPARE(keypad->display()->checkShown(), QString());
    QCOMPARE(listen->calls().size(), before);
    store.setStringValue(RadioSettings::kCheckEachCallKey, "on");
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    MemorySettingsStore store;
    store.setStringValue(RadioSettings::kOutputDeviceKey, "Radio");
    SoundDeviceOutput sound;
    int failures = 0;
    {
        const std::shared_ptr<ToneEngine> engine = ToneEngine::create(sound, store);
        SonaroApplication application(argc, argv, engine);
        Theme::apply(application); // as the program looks: the display's line is in the window's text
        GuiCallCheckTest test(*engine, sound, store);
        failures = QTest::qExec(&test, argc, argv);
        engine->shutdown();
    }
    return failures == 0 ? 0 : 1;
}

#include "GuiCallCheckTest.moc"
