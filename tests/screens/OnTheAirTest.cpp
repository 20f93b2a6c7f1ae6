/*
 * Drives the window's sending side against the shared harness(), which holds the engine, the
 * settings store and the recorded output. init resets the harness, and cleanup removes any
 * transmitter and restores ZVEI-1, so no test inherits another's standard. The saved-code tests
 * all use codes.json in the test object's temporary folder, which init deletes. They build the
 * screen through codesScreen and wait with settled, because loads and saves run off the window's
 * thread. Modal name questions are answered by answerName, which must be queued before the step
 * that opens the dialog. The last test builds its own engine, a real rigctld and a rendered
 * output.
 */
#include "OnTheAirTest.h"

#include "AudioOutput.h"
#include "HamlibPushToTalk.h"
#include "PttConfig.h"
#include "RadioSettings.h"
#include "RadioSettingsDialog.h"
#include "RenderedOutput.h"
#include "Rigctld.h"
#include "SavedCodesJson.h"
#include "CodesScreen.h"
#include "ScreenHarness.h"
#include "SelcallStandards.h"
#include "ToneEngine.h"
#include "SonaroWindow.h"
#include "SoundDeviceOutput.h"
#include "ToneTimeline.h"
#include "Transmitter.h"
#include "WindowLife.h"
#include "SelcallScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cmath>
#include <thread>

namespace {

using Tones = std::vector<std::vector<int>>;

// Returns the standard's digit frequencies in order, with the repeat frequency appended last. The
// find result is dereferenced unchecked, so id must name a known standard.
std::vector<int> tonesOf(const char* id)
{
    const SelcallStandard& standard = *SelcallStandards::find(id);
    std::vector<int> tones(standard.digitFrequencies.begin(), standard.digitFrequencies.end());
    tones.push_back(standard.repeatFrequency);
    return tones;
}

// Answers the next name question with this name.
void answerName(const QString& name)
{
    // A zero-delay timer runs only once control is back in an event loop. The modal QInputDialog
    // opened by the next call spins one, so the lambda finds that dialog as the active modal
    // widget. That is why answerName must come before the call that asks. A failing QVERIFY here
    // returns only from the lambda.
    QTimer::singleShot(0, [name] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setTextValue(name);
        dialog->accept();
    });
}

// Clicks the centre of the item's rectangle on the viewport, so the tap goes through the list's
// own mouse handling rather than setting the row directly.
void tapItem(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The file is set before the screen is shown, and loading it may still be running on return.
// Callers use settled before reading codes or status.
std::unique_ptr<CodesScreen> codesScreen(const QString& path)
{
    auto screen = std::make_unique<CodesScreen>(harness().engine());
    screen->setFile(path);
    screen->show();
    return screen;
}

// The file's work runs beside the window: its outcome is shown once the jobs are done.
bool settled(const CodesScreen& screen)
{
    // qWaitFor keeps processing events while it polls. It gives false after 10000 ms, so a job
    // that never ends fails the surrounding QVERIFY instead of hanging the run.
    return QTest::qWaitFor([&screen] { return !screen.isBusy(); }, 10000);
}

} // namespace

void OnTheAirTest::init()
{
    harness().reset();
    QVERIFY(folder.isValid());
    QFile::remove(folder.filePath(QStringLiteral("codes.json")));
}

// Sequences are finished before the transmitter is removed. The standard goes back to ZVEI-1
// because some tests switch the shared engine to CCIR-1 or ZVEI-2.
void OnTheAirTest::cleanup()
{
    harness().finishSequences();
    harness().engine().setTransmitter(nullptr);
    harness().engine().setSelcallStandard(SelcallStandards::zvei1());
}

// The inner scope destroys the first panel before the second is built, and the engine is reset to
// ZVEI-1 in between. The second panel's CCIR-1 can therefore only come from the stored setting.
void OnTheAirTest::chosenStandardIsStoredAndSent()
{
    {
        SelcallScreen panel(harness().engine());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.standardBox()->currentText(), QStringLiteral("ZVEI-1"));
        panel.chooseStandard(panel.standardBox()->findData(QStringLiteral("ccir1")));
        QCOMPARE(harness().store().stringValue(RadioSettings::kSelcallStandardKey), std::string("ccir1"));
        // For CCIR-1 the label reads without the ", as set" suffix that the ZVEI-1 label carries
        // in the next test.
        QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("toneLengthLabel"))->text(), QStringLiteral("100 ms tones"));
        panel.display()->setText(QStringLiteral("11100"));
        ScreenHarness::tap(ScreenHarness::button(&panel, "callOnceKey"));
        harness().engine().waitForCalls();
        // Worked case for 11100. The digits 1, 1, 1, 0, 0 are expected as 1124, 2110, 1124, 1981,
        // 2110. A digit equal to the one before it is sent as the repeat frequency 2110, and the
        // third 1 sounds normally again.
        QCOMPARE(harness().output().playedTones(tonesOf("ccir1")), (Tones{{1124}, {2110}, {1124}, {1981}, {2110}}));
    }
    // A new panel comes up with the stored standard.
    harness().engine().setSelcallStandard(SelcallStandards::zvei1());
    SelcallScreen again(harness().engine());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.standardBox()->currentText(), QStringLiteral("CCIR-1"));
    QCOMPARE(harness().engine().selcallStandard().id, std::string_view("ccir1"));
}

void OnTheAirTest::toneLengthFollowsTheSettingsStep()
{
    SelcallScreen panel(harness().engine());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* label = panel.findChild<QLabel*>(QStringLiteral("toneLengthLabel"));
    // The label shows the step in seconds times 1000, rounded. For example, a step of 0.12 gives
    // "120 ms tones, as set".
    const float before = harness().engine().zvei1Step();
    QCOMPARE(label->text(), QStringLiteral("%1 ms tones, as set").arg(std::lround(before * 1000)));
    // The step moves on the settings screen while the panel is away.
    panel.hide();
    harness().engine().setZvei1Step(0.12f);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(label->text(), QStringLiteral("120 ms tones, as set"));
    // Puts the shared engine's step back to the value it had before this test.
    harness().engine().setZvei1Step(before);
}

void OnTheAirTest::tapCallsASavedCodeInItsOwnStandard()
{
    auto screen = codesScreen(folder.filePath(QStringLiteral("codes.json")));
    // The fields are name, kind, code, standard id and a twice flag. The standard id is left empty
    // for DTMF.
    QVERIFY(screen->saveCode({QStringLiteral("Repeater"), SavedCode::Kind::Selcall, QStringLiteral("123"), QStringLiteral("eea"), true}));
    QVERIFY(screen->saveCode({QStringLiteral("Office"), SavedCode::Kind::Dtmf, QStringLiteral("05"), {}, false}));
    QVERIFY(settled(*screen));
    // Both saves have settled, so the status reports only the last one.
    QCOMPARE(screen->status(), QStringLiteral("Saved Office."));
    auto* list = screen->findChild<QListWidget*>(QStringLiteral("codeList"));
    QCOMPARE(list->count(), 2);
    // The row shows the name above the standard, the code and ", twice" when the flag is set.
    QCOMPARE(list->item(0)->text(), QStringLiteral("Repeater\nEEA 123, twice"));
    tapItem(list, 0);
    harness().engine().waitForCalls();
    // EEA 123 sent twice is expected as 1124, 1197, 1275 two times over. The saved code's standard
    // is used only for this call.
    QCOMPARE(harness().output().playedTones(tonesOf("eea")), (Tones{{1124}, {1197}, {1275}, {1124}, {1197}, {1275}}));
    QCOMPARE(harness().engine().selcallStandard().id, std::string_view("zvei1")); // the panel's choice stays
    tapItem(list, 1);
    harness().engine().waitForCalls();
    // The last tone of DTMF 05 is the digit 5, whose well-known pair is 770 and 1336 Hz.
    QCOMPARE(harness().output().playedTones().back(), (std::vector<int>{770, 1336}));
}

void OnTheAirTest::editModeTapOnlyPicks()
{
    auto screen = codesScreen(folder.filePath(QStringLiteral("codes.json")));
    QVERIFY(screen->saveCode({QStringLiteral("Office"), SavedCode::Kind::Dtmf, QStringLiteral("05"), {}, false}));
    QVERIFY(settled(*screen));
    ScreenHarness::tap(ScreenHarness::button(screen.get(), "editButton"));
    // In edit mode the tap selects the row without calling. An empty record proves no tone was
    // sent.
    tapItem(screen->findChild<QListWidget*>(QStringLiteral("codeList")), 0);
    harness().engine().waitForCalls();
    QCOMPARE(harness().output().playedTones(), Tones{});
    // The answer is queued before renameSelected opens its name dialog. A non-ASCII name checks
    // that the rename keeps it intact.
    answerName(QStringLiteral("Büro"));
    screen->renameSelected();
    QVERIFY(settled(*screen));
    QCOMPARE(screen->codes().front().name, QStringLiteral("Büro"));
}

// Edit is offered only with codes saved, and Rename and Delete only for a code tapped while editing.
void OnTheAirTest::editNeedsACodeToActOn()
{
    auto screen = codesScreen(folder.filePath(QStringLiteral("codes.json")));
    QVERIFY(settled(*screen));
    // All three buttons are looked up once and checked again after each change of state.
    QAbstractButton* edit = ScreenHarness::button(screen.get(), "editButton");
    QAbstractButton* rename = ScreenHarness::button(screen.get(), "renameButton");
    QAbstractButton* remove = ScreenHarness::button(screen.get(), "deleteButton");
    QVERIFY(!edit->isEnabled() && !rename->isEnabled() && !remove->isEnabled());
    QVERIFY(screen->saveCode({QStringLiteral("Office"), SavedCode::Kind::Dtmf, QStringLiteral("05"), {}, false}));
    QVERIFY(settled(*screen));
    QVERIFY(edit->isEnabled());
    ScreenHarness::tap(edit);
    QVERIFY(edit->isChecked());
    QVERIFY(!rename->isEnabled() && !remove->isEnabled());
    tapItem(screen->findChild<QListWidget*>(QStringLiteral("codeList")), 0);
    QVERIFY(rename->isEnabled() && remove->isEnabled());
    ScreenHarness::tap(edit);
    QVERIFY(!rename->isEnabled() && !remove->isEnabled());
}

void OnTheAirTest::savedCodeWaitsWhileBusy()
{
    auto screen = codesScreen(folder.filePath(QStringLiteral("codes.json")));
    QVERIFY(screen->saveCode({QStringLiteral("Office"), SavedCode::Kind::Dtmf, QStringLiteral("05"), {}, false}));
    QVERIFY(settled(*screen));
    // Holding a tone key keeps the engine busy, so callCode returns false and sets the status
    // instead.
    harness().engine().pressToneKey(1750);
    QVERIFY(!screen->callCode(QStringLiteral("Office")));
    QCOMPARE(screen->status(), QStringLiteral("Busy: Office waits until the sound has ended."));
    harness().engine().releaseKey();
    // After release only the held 1750 Hz tone has been played. The refused Office call has not
    // been sent.
    QCOMPARE(harness().output().playedTones(), (Tones{{1750}}));
}

// The keypad's dial string and the panel's code with its standard, each under the name given.
void OnTheAirTest::panelsSaveTheirCodesUnderAName()
{
    auto screen = codesScreen(folder.filePath(QStringLiteral("codes.json")));
    // The first getter stands for the keypad's dial string, and the second for the panel's code.
    screen->setCurrentCodes([] { return QStringLiteral("0049301234567"); }, [] { return QStringLiteral("21534"); });
    // A Selcall code is saved with the engine's current standard, here ZVEI-2.
    harness().engine().setSelcallStandard(*SelcallStandards::find("zvei2"));
    answerName(QStringLiteral("Office"));
    screen->saveDialString();
    // Surrounding spaces are trimmed from the name, so the code is saved as "Mountain rescue".
    answerName(QStringLiteral("  Mountain rescue "));
    screen->saveZveiCode();
    QVERIFY(settled(*screen));
    // A fresh SavedCodesFile reads what actually reached the disk, rather than the screen's copy
    // in memory.
    const std::vector<SavedCode> saved = SavedCodesFile(folder.filePath(QStringLiteral("codes.json"))).load();
    QCOMPARE(saved, (std::vector<SavedCode>{
                        {QStringLiteral("Office"), SavedCode::Kind::Dtmf, QStringLiteral("0049301234567"), {}, false},
                        {QStringLiteral("Mountain rescue"), SavedCode::Kind::Selcall, QStringLiteral("21534"), QStringLiteral("zvei2"), false}}));
}

void OnTheAirTest::damagedCodesFileIsReported()
{
    const QString path = folder.filePath(QStringLiteral("codes.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Text that is not JSON at all.
    file.write("not json");
    file.close();
    auto screen = codesScreen(path);
    QVERIFY(settled(*screen));
    // A damaged file gives an empty list, and the status names the path.
    QVERIFY(screen->codes().empty());
    QVERIFY(screen->status().startsWith(QStringLiteral("The saved codes in %1 are damaged").arg(path)));
}

// The most codes a file may hold load beside the window, which says so meanwhile; a pipe in the
// file's place is told at once and never waited for.
void OnTheAirTest::codesLoadBesideTheWindow()
{
    const QString path = folder.filePath(QStringLiteral("codes.json"));
    std::vector<SavedCode> many;
    // Exactly kMostCodes entries, the largest file the format accepts.
    for (int i = 0; i < SavedCodesJson::kMostCodes; ++i)
        many.push_back({QStringLiteral("Station %1").arg(i), SavedCode::Kind::Dtmf, QStringLiteral("112"), {}, false});
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(SavedCodesJson::write(many));
    file.close();
    auto screen = codesScreen(path);
    // Checked straight after construction: a load done on this thread would already be over here.
    QVERIFY2(screen->isBusy(), "the load must not run on the window's thread");
    QCOMPARE(screen->status(), QStringLiteral("Loading the saved codes…"));
    QVERIFY(settled(*screen));
    QCOMPARE(screen->codes().size(), many.size());
    // A load that succeeds clears the status.
    QCOMPARE(screen->status(), QString());

    QVERIFY(QFile::remove(path));
    // POSIX mkfifo puts a named pipe with mode 0600 where the file was. Reading such a pipe would
    // block until a writer appears.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    screen->reload();
    QVERIFY(settled(*screen));
    QVERIFY(screen->codes().empty());
    QCOMPARE(screen->status(), QStringLiteral("Cannot read the saved codes in %1: it is a pipe, not a file").arg(path));
    // A save is refused rather than put in the pipe's place, and says so.
    QVERIFY(screen->saveCode({QStringLiteral("Office"), SavedCode::Kind::Dtmf, QStringLiteral("05"), {}, false}));
    QVERIFY(settled(*screen));
    QCOMPARE(screen->status(), QStringLiteral("Cannot read the saved codes in %1: it is a pipe, not a file\n"
                                              "Nothing was saved, so that %1 is not replaced")
                                   .arg(path));
    // After the refused save the path still holds no regular file, so the pipe was not replaced by
    // a written file.
    QVERIFY(QFileInfo(path).isSymLink() || !QFileInfo(path).isFile());
    QFile::remove(path);
}

// A device that is not plugged in stays chosen, and a port that cannot be right is said, not saved.
void OnTheAirTest::radioDialogKeepsWhatItCannotUse()
{
    // The stored device is absent from the one-entry device list that the dialog is given.
    RadioSettings stored;
    stored.outputDevice = "USB Audio CODEC";
    std::string error;
    stored.ptt = *PttConfig::parse("rigctld:radio.local:4532", error);
    stored.timing.delay = 0.35;
    RadioSettingsDialog dialog(stored, {"Built-in Audio"});
    auto* devices = dialog.findChild<QComboBox*>(QStringLiteral("deviceBox"));
    // The three entries are System default, the connected Built-in Audio, and the stored device
    // marked as not connected.
    QCOMPARE(devices->count(), 3);
    QCOMPARE(devices->itemText(0), QStringLiteral("System default"));
    QCOMPARE(devices->currentText(), QStringLiteral("USB Audio CODEC (not connected)"));
    RadioSettings shown;
    // settings fills shown and returns true when every field can be used. The stored device,
    // push-to-talk and delay come back unchanged.
    QVERIFY(dialog.settings(shown));
    QCOMPARE(shown.outputDevice, stored.outputDevice);
    QCOMPARE(shown.ptt.text(), std::string("rigctld:radio.local:4532"));
    QCOMPARE(shown.timing.delay, 0.35);

    auto* kinds = dialog.findChild<QComboBox*>(QStringLiteral("pttKindBox"));
    // RTS push-to-talk with an empty port cannot be saved. settings returns false and the problem
    // label says why.
    kinds->setCurrentIndex(kinds->findData(static_cast<int>(PttConfig::Kind::Rts)));
    dialog.findChild<QLineEdit*>(QStringLiteral("portEdit"))->clear();
    QVERIFY(!dialog.settings(shown));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("problemLabel"))->text(), QStringLiteral("push-to-talk 'rts:': rts needs the port"));

    // Voice operation: the field holds the lead-in, empty for its defaults.
    kinds->setCurrentIndex(kinds->findData(static_cast<int>(PttConfig::Kind::Vox)));
    // Pairs the text typed in the port field with the push-to-talk text that should be stored. For
    // example, "0.5" becomes "vox:0.5", and the spaces around " 0.5:0.25 " are dropped.
    const struct {
        const char* field;
        const char* stored;
    } leadIns[] = {{"", "vox"}, {"0.5", "vox:0.5"}, {" 0.5:0.25 ", "vox:0.5:0.25"}};
    for (const auto& leadIn : leadIns) {
        dialog.findChild<QLineEdit*>(QStringLiteral("portEdit"))->setText(QString::fromLatin1(leadIn.field));
        QVERIFY(dialog.settings(shown));
        QCOMPARE(shown.ptt.text(), std::string(leadIn.stored));
    }
    // With Vox chosen, the field text 9 is not accepted, and settings returns false.
    dialog.findChild<QLineEdit*>(QStringLiteral("portEdit"))->setText(QStringLiteral("9"));
    QVERIFY(!dialog.settings(shown));
}

// Stored values the boxes cannot show exactly, and a push-to-talk that cannot be read, are written
// back as they were unless the user changes them; the unreadable one is shown as it stands, with
// what is wrong, never as "None".
void OnTheAirTest::radioDialogKeepsWhatItCannotShow()
{
    MemorySettingsStore& store = harness().store();
    // This setting has no port, so it cannot be read. The delay and tail values are written as raw
    // text.
    store.setStringValue(RadioSettings::kPushToTalkKey, "rigctld:localhost");
    store.setStringValue(RadioSettings::kTxDelayKey, "100");
    store.setStringValue(RadioSettings::kTxTailKey, "0.123");
    const RadioSettings stored = RadioSettings::load(store);
    RadioSettingsDialog dialog(stored, {});
    auto* kinds = dialog.findChild<QComboBox*>(QStringLiteral("pttKindBox"));
    // The unreadable setting appears in the kind box as its own text, not as None.
    QCOMPARE(kinds->currentText(), QStringLiteral("Cannot be read: rigctld:localhost"));
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("problemLabel"))->text().startsWith(
        QStringLiteral("Nothing is sent while the stored setting pushToTalk cannot be read (")));

    RadioSettings shown;
    QVERIFY(dialog.settings(shown));
    // Saved untouched, every stored value is written back as it was, including the unreadable
    // push-to-talk and a tail of 0.123.
    shown.save(store);
    QCOMPARE(store.stringValue(RadioSettings::kPushToTalkKey), std::string("rigctld:localhost"));
    QCOMPARE(RadioSettings::load(store).timing.delay, 100.0);
    QCOMPARE(RadioSettings::load(store).timing.tail, 0.123);

    auto* tail = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("tailBox"));
    // Only the tail and the push-to-talk kind change. The delay, never touched, must still read
    // 100 after the save.
    tail->setValue(0.3);
    kinds->setCurrentIndex(kinds->findData(static_cast<int>(PttConfig::Kind::None)));
    QVERIFY(dialog.settings(shown));
    shown.save(store);
    QCOMPARE(store.stringValue(RadioSettings::kPushToTalkKey), std::string("none"));
    QCOMPARE(RadioSettings::load(store).timing.tail, 0.3);
    QCOMPARE(RadioSettings::load(store).timing.delay, 100.0);
}

// Tones are not sent unkeyed: a push-to-talk that cannot be opened is said on the window (the
// window waits for nothing meanwhile), every refused press is said again, and a working setting
// clears the word. A stored setting that cannot be read is never taken as "no radio".
void OnTheAirTest::unopenableRadioIsShownAndNothingSent()
{
    // A push-to-talk setting with no port, which cannot be parsed.
    harness().store().setStringValue(RadioSettings::kPushToTalkKey, "rigctld:localhost");
    SonaroWindow window(harness().engine());
    window.connectRadio();
    // QTRY_COMPARE polls while processing events, since the message may arrive after connectRadio
    // returns.
    QTRY_COMPARE(window.radioMessage(), QStringLiteral("Push-to-talk cannot be used: the stored setting pushToTalk cannot be read "
                                                       "(push-to-talk 'rigctld:localhost': rigctld needs HOST:PORT, as "
                                                       "rigctld:127.0.0.1:4532). Nothing is sent until the setting is mended."));
    harness().engine().pressToneKey(1750);
    harness().engine().waitForCalls();
    harness().engine().releaseKey();
    // No tone was played while the radio could not be keyed.
    QCOMPARE(harness().output().playedTones(), Tones{});

    // A loopback address at port 1, which the test expects cannot be reached.
    harness().store().setStringValue(RadioSettings::kPushToTalkKey, "rigctld:127.0.0.1:1");
    window.connectRadio();
    QTRY_COMPARE(window.radioMessage(), QStringLiteral("Push-to-talk is not answering: cannot reach rigctld:127.0.0.1:1: IO error. "
                                                       "Trying again; check that the radio or its server runs, or change the setting."));
    harness().engine().pressToneKey(1750);
    harness().engine().waitForCalls();
    harness().engine().releaseKey();
    QCOMPARE(harness().output().playedTones(), Tones{});
    // After a refused press the message changes to the shorter form, which ends in "nothing is
    // sent".
    QTRY_COMPARE(window.radioMessage(), QStringLiteral("Push-to-talk: cannot reach rigctld:127.0.0.1:1: IO error; nothing is sent"));

    harness().store().setStringValue(RadioSettings::kPushToTalkKey, "none");
    window.connectRadio();
    // With "none" the message is already cleared when connectRadio returns, and the engine holds
    // no transmitter.
    QCOMPARE(window.radioMessage(), QString());
    QVERIFY(!harness().engine().transmitter());
}

// A desktop whose sound server is not running: the window says so instead of lighting keys that
// sound nowhere. A real device is asked (the harness's output only plays).
void OnTheAirTest::missingSoundServerIsShown()
{
    // SDL is made to use PulseAudio, and PulseAudio is pointed at a socket path that does not
    // exist. Opening a device therefore fails.
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    SoundDeviceOutput device;
    SonaroWindow window(harness().engine(), &device);
    window.watchSound();
    // Up to ten seconds are allowed, since opening the device is slow to fail.
    QTRY_VERIFY_WITH_TIMEOUT(window.soundMessage().startsWith(QStringLiteral("No sound device can be opened: ")), 10000);
    QVERIFY(window.soundMessage().endsWith(QStringLiteral("Nothing sounds until one can.")));
}

// Leaving as the program leaves, with a code sent twice on the air through a real rigctld: the call
// ends at its step and fades out, and only then is the radio released. Nothing sounds before the
// keying or after the release, the watchdog cuts nothing, and nothing plays afterwards.
void OnTheAirTest::leavingOnTheAirEndsTheCallThenReleasesTheRadio()
{
    Rigctld rig;
    QVERIFY(rig.isRunning());
    RenderedOutput sound(true);
    // A separate engine on the rendered output, sharing the harness's settings store. A step of
    // 0.2 s makes each tone 200 ms.
    const std::shared_ptr<ToneEngine> engine = ToneEngine::create(sound.output(), harness().store());
    engine->loadSettings();
    engine->setZvei1Step(0.2f);
    std::string error;
    // The push-to-talk line is opened against the rigctld started above, before the Transmitter
    // takes ownership of it.
    auto line = std::make_unique<HamlibPushToTalk>(*PttConfig::parse("rigctld:" + rig.address(), error));
    QVERIFY2(line->open(error), error.c_str());
    TransmitTiming timing;
    timing.stalledClockGrace = 0.3; // the rendered clock stands still once the test stops rendering
    const auto transmitter = std::make_shared<Transmitter>(std::move(line), timing);
    engine->setTransmitter(transmitter);
    {
        SonaroWindow window(*engine);
        window.show();
        ToneEngine::Call call;
        call.kind = ToneEngine::Call::Kind::Selcall;
        // The code 12345 sent twice, on which the window is closed partway through.
        call.keys = u"12345";
        call.twice = true;
        QVERIFY(engine->startCall(call));
        sound.gate().releaseUpTo(2);
        sound.gate().waitForSleep(3); // the third tone placed
        sound.advanceTo(sound.frame() + SoundClock::framesFor(0.1)); // and sounding
        // The radio is keyed while the third tone sounds.
        QCOMPARE(rig.readPtt(), 1);
        window.close();
        // end runs on its own thread so that this thread stays free to poll the engine and open
        // the gate before joining.
        std::thread leaving([&] { WindowLife::end(*engine); });
        QTRY_VERIFY(!engine->isBusy());
        sound.gate().releaseAll();
        leaving.join();
    }
    QCOMPARE(rig.readPtt(), 0);
    // The radio was released by the shutdown, and the watchdog cut nothing.
    QCOMPARE(transmitter->cuts(), uint64_t(0));
    QVERIFY(!engine->transmitter());
    const std::vector<HeardTone> heard = sound.heardTones(engine->gain());
    // Only three tones were heard before the end, out of the call's full length.
    QCOMPARE(heard.size(), size_t(3));
    // The first tone starts no earlier than the keying frame plus the transmit delay.
    QVERIFY(heard.front().start >= transmitter->keyedFrame() + SoundClock::framesFor(timing.delay));
    // The third tone was cut short, faded out within the 0.2 s step it was on.
    QVERIFY2(heard.back().end - heard.back().start < SoundClock::framesFor(0.2), "the third tone ends at the step it was on");
    QVERIFY(!sound.mixer().isActive());

    // A call started after leaving is accepted. Still only three tones are heard, and the radio
    // stays unkeyed.
    QVERIFY(engine->startCall({ToneEngine::Call::Kind::Selcall, u"12345", false, std::nullopt, {}}));
    engine->waitForCalls();
    QCOMPARE(sound.heardTones(engine->gain()).size(), size_t(3));
    QCOMPARE(rig.readPtt(), 0);
}
