#include "ListenScreenTest.h"

#include "CallLogFile.h"
#include "ListenSettings.h"
#include "ListenScreen.h"
#include "ScreenHarness.h"
#include "SelcallStandards.h"
#include "TestSignals.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// SDL's disk driver stands in for a sound card: it hears this file, in real time, then silence.
void hearFromFile(const QString& path, const std::vector<float>& samples)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(samples.data()), static_cast<qint64>(samples.size() * sizeof(float)));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILEIN", path.toLocal8Bit());
}

// A dial string, a five-tone code and a call tone, as a channel brings them.
std::vector<float> threeCalls()
{
    TestSignals::DtmfSending keys;
    keys.rate = 44100;
    std::vector<float> samples = TestSignals::dtmf("123", keys);
    TestSignals::ToneSending how;
    how.lead = 0.5;
    TestSignals::ToneSignal tones(how);
    tones.code(SelcallStandards::zvei1(), "12345");
    tones.pause(0.5);
    tones.tone(1750, 0.6);
    const std::vector<float> rest = tones.samples();
    samples.insert(samples.end(), rest.begin(), rest.end());
    return samples;
}

QString savedName(const HeardCall& call)
{
    if (call.kind == QLatin1String("selcall") && call.code == QLatin1String("12345"))
        return QStringLiteral("Fire station");
    return call.code == QLatin1String("123") ? QStringLiteral("Office") : QString();
}

} // namespace

void ListenScreenTest::init()
{
    harness().reset();
}

void ListenScreenTest::cleanup()
{
    qunsetenv("SDL_AUDIODRIVER");
    qunsetenv("SDL_DISKAUDIOFILEIN");
}

// Each call is shown as it ends, newest on top, with the saved code's name; the level moves with
// the sound; every call is in the log file, in the order heard.
void ListenScreenTest::hearsCallsNewestFirstWithTheirNames()
{
    QTemporaryDir folder;
    hearFromFile(folder.filePath(QStringLiteral("channel.raw")), threeCalls());
    const QString log = folder.filePath(QStringLiteral("calls.jsonl"));
    ListenScreen screen(harness().engine());
    screen.setLogFile(log);
    screen.setNameOf(savedName);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    ScreenHarness::tap(ScreenHarness::button(&screen, "listenButton"));
    QVERIFY(screen.isListening());
    QTRY_VERIFY_WITH_TIMEOUT(screen.level() >= 40, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(screen.calls().size()), 3, 15000);
    auto* list = screen.findChild<QTreeWidget*>(QStringLiteral("callList"));
    const QStringList top{list->topLevelItem(0)->text(1), list->topLevelItem(0)->text(2)};
    QCOMPARE(top, (QStringList{QStringLiteral("Call tone"), QStringLiteral("1750 Hz, 0.6 s")}));
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("ZVEI-1"));
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("12345"));
    QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("Fire station"));
    QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral("123"));
    QCOMPARE(list->topLevelItem(2)->text(3), QStringLiteral("Office"));
    QVERIFY(screen.calls()[0].atMs < screen.calls()[1].atMs);

    ScreenHarness::tap(ScreenHarness::button(&screen, "listenButton"));
    QVERIFY(!screen.isListening());
    QTRY_COMPARE(CallLogFile(log).load(), screen.calls());
}

// The log is read back when the screen is first shown, a damaged line left out and said; the
// export holds every call shown, with its name.
void ListenScreenTest::readsTheLogBackAndExportsIt()
{
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("calls.jsonl"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(CallLogFile::jsonLine({1000, QStringLiteral("selcall"), QStringLiteral("zvei1"), QStringLiteral("12345"), 350, {}, {}}).toUtf8() + "\n");
    file.write("{\"at\": 12\n");
    file.write(CallLogFile::jsonLine({2000, QStringLiteral("dtmf"), QString(), QStringLiteral("123"), 350, {}, {}}).toUtf8() + "\n");
    file.close();
    ListenScreen screen(harness().engine());
    screen.setLogFile(log);
    screen.setNameOf(savedName);
    screen.show();
    QTRY_COMPARE(static_cast<int>(screen.calls().size()), 2);
    QVERIFY2(screen.status().contains(QStringLiteral("1 line")), qPrintable(screen.status()));
    QCOMPARE(screen.findChild<QTreeWidget*>(QStringLiteral("callList"))->topLevelItem(0)->text(3), QStringLiteral("Office"));

    QSignalSpy exported(&screen, &ListenScreen::exported);
    const QString csv = folder.filePath(QStringLiteral("calls.csv"));
    screen.exportCsv(csv);
    QTRY_COMPARE(exported.count(), 1);
    QCOMPARE(exported.at(0).at(0).toBool(), true);
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), CallLogFile::csv(screen.calls(), savedName));

    screen.exportCsv(folder.path()); // a folder
    QTRY_COMPARE(exported.count(), 2);
    QCOMPARE(exported.at(1).at(0).toBool(), false);
    QVERIFY2(screen.status().contains(QStringLiteral("Could not export")), qPrintable(screen.status()));
}

// An input that cannot be opened ends the listening with the reason, and the button is let go.
void ListenScreenTest::anInputThatCannotBeOpenedIsSaid()
{
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILEIN", "/nonexistent/channel.raw");
    QTemporaryDir folder;
    ListenScreen screen(harness().engine());
    screen.setLogFile(folder.filePath(QStringLiteral("calls.jsonl")));
    screen.show();
    QAbstractButton* listen = ScreenHarness::button(&screen, "listenButton");
    ScreenHarness::tap(listen);
    QTRY_VERIFY(screen.status().startsWith(QStringLiteral("Listening stopped: ")));
    QVERIFY(!listen->isChecked());
    QCOMPARE(listen->text(), QStringLiteral("Listen"));
    QVERIFY(!screen.isListening());
}

// A broker address that is none is said in the window's words, naming its field rather than an
// option of the command line, and listening goes on without the broker.
void ListenScreenTest::aWrongBrokerAddressNamesTheField()
{
    QTemporaryDir folder;
    hearFromFile(folder.filePath(QStringLiteral("channel.raw")), threeCalls());
    harness().store().setStringValue(ListenSettings::kMqttKey, "127.0.0.1:99999/sonaro/calls");
    ListenScreen screen(harness().engine());
    screen.setLogFile(folder.filePath(QStringLiteral("calls.jsonl")));
    screen.show();
    ScreenHarness::tap(ScreenHarness::button(&screen, "listenButton"));
    QVERIFY(screen.isListening());
    QVERIFY2(screen.status().startsWith(QStringLiteral("Listening, but not telling MQTT: the MQTT field needs")), qPrintable(screen.status()));
    QVERIFY(!screen.status().contains(QStringLiteral("--")));
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(screen.calls().size()), 3, 15000);
    ScreenHarness::tap(ScreenHarness::button(&screen, "listenButton"));
}

// What is ticked is stored at once, in the table's order; the stored input is kept, also before
// the inputs have been listed, and shown as not found when it is not there.
void ListenScreenTest::choicesAreStored()
{
    QTemporaryDir folder;
    harness().store().setStringValue(ListenSettings::kInputDeviceKey, "Monitor of Radio");
    ListenScreen screen(harness().engine());
    screen.setLogFile(folder.filePath(QStringLiteral("calls.jsonl")));
    screen.show();
    auto* standards = screen.findChild<QListWidget*>(QStringLiteral("standardsList"));
    QCOMPARE(standards->item(0)->checkState(), Qt::Checked); // ZVEI-1, never chosen otherwise
    for (int row = 0; row < standards->count(); ++row) {
        if (standards->item(row)->text() == QLatin1String("CCIR-1"))
            standards->item(row)->setCheckState(Qt::Checked);
    }
    QCOMPARE(harness().store().stringValue(ListenSettings::kStandardsKey), std::string("zvei1,ccir1"));
    QCOMPARE(harness().store().stringValue(ListenSettings::kInputDeviceKey), std::string("Monitor of Radio"));
    auto* inputs = screen.findChild<QComboBox*>(QStringLiteral("inputBox"));
    QTRY_COMPARE(inputs->currentText(), QStringLiteral("Monitor of Radio (not found)"));
    standards->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(ListenSettings::load(harness().store()).standards, std::vector<std::string>{"ccir1"});
}

// A tap on a standard's name ticks or unticks it, as a tap on its box does, and a tap on the box
// changes it once, not twice.
void ListenScreenTest::aFingerTicksAStandardAnywhereOnItsRow()
{
    QTemporaryDir folder;
    ListenScreen screen(harness().engine());
    screen.setLogFile(folder.filePath(QStringLiteral("calls.jsonl")));
    screen.resize(360, 720);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* standards = screen.findChild<QListWidget*>(QStringLiteral("standardsList"));
    QListWidgetItem* zvei2 = standards->item(1);
    const QRect row = standards->visualItemRect(zvei2);
    QStyleOptionViewItem option;
    option.initFrom(standards);
    option.rect = row;
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = standards->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, standards);
    QVERIFY(!box.isEmpty());
    const QPoint onTheName(row.right() - row.width() / 3, row.center().y());
    QVERIFY(!box.contains(onTheName));
    struct Tap {
        QPoint at;
        Qt::CheckState after;
    };
    for (const Tap& tap : {Tap{onTheName, Qt::Checked}, Tap{onTheName, Qt::Unchecked}, Tap{box.center(), Qt::Checked},
                           Tap{box.center(), Qt::Unchecked}}) {
        QTest::mouseClick(standards->viewport(), Qt::LeftButton, {}, tap.at);
        QCOMPARE(zvei2->checkState(), tap.after);
    }
    QCOMPARE(ListenSettings::load(harness().store()).standards, std::vector<std::string>{"zvei1"});
}
