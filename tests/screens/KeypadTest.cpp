/*
 * Exercises the keypad screen against a harness engine whose output records the tone pairs played
 * and how many are sounding, and whose log keeps its debug lines. init resets the harness, builds
 * a fresh KeypadScreen on its engine, shows it and clears the log, so each test starts with an
 * empty display and a silent engine; cleanup lets any call sequence finish before the screen is
 * destroyed. The tests drive the keys by mouse, by key events built from Step records, or through
 * the call key, then check tones, display text, key states and log lines. The rendered test plays
 * on an output whose clock it steps frame by frame.
 */
#include "KeypadTest.h"

#include "AudioOutput.h"
#include "KeypadScreen.h"
#include "RenderedOutput.h"
#include "ScreenHarness.h"
#include "SequenceTimeline.h"
#include "ToneEngine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {

using Tones = std::vector<std::vector<int>>;

// One thing a hand does on a keyboard, or to the window, with the X11 scan codes of a US layout.
struct Step {
    // Press and Release send key events, WindowLosesFocus activates another window, TabHidden
    // hides and reshows the keypad, and MousePress presses keys()[key] with the mouse, so there
    // key is an index, not a Qt key code.
    enum What { Press, Release, WindowLosesFocus, TabHidden, MousePress };
    What what;
    int key = 0;
    quint32 scanCode = 0;
    const char* text = "";
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Left at zero unless a step sets it; only the unmarked repeat row gives two events the same
    // moment.
    ulong timestamp = 0; // the window system's time of the event, in ms
};
using Steps = std::vector<Step>;

// A press and its release share one scan code even when their key codes and text differ, as with
// Shift+3 below.
constexpr quint32 kShiftScan = 50;
constexpr quint32 kAltGrScan = 108;
constexpr quint32 kThreeScan = 12;
constexpr quint32 kEightScan = 17;
constexpr quint32 kFiveScan = 14;

// The native virtual key and native modifiers are always zero, so only the key code, text, scan
// code, modifiers and timestamp carry the step; sendEvent delivers it synchronously, so the keypad
// has handled each step before the next is sent.
void sendKey(QWidget* target, QEvent::Type type, const Step& step)
{
    QKeyEvent event(type, step.key, step.modifiers, step.scanCode, 0, 0, QString::fromUtf8(step.text));
    event.setTimestamp(step.timestamp);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Lets Steps be a QTest data column in everyReleaseOrderLetsGo_data.
Q_DECLARE_METATYPE(Steps)

void KeypadTest::init()
{
    // Reset before the screen is built, so the new keypad meets a silent engine.
    harness().reset();
    keypad = std::make_unique<KeypadScreen>(harness().engine());
    keypad->show();
    QVERIFY(QTest::qWaitForWindowExposed(keypad.get()));
    harness().log().clear(); // showing the window made the application active
}

void KeypadTest::cleanup()
{
    // Finishes any running call before the keypad goes, so no sequence is still playing when its
    // screen is destroyed.
    harness().finishSequences();
    keypad.reset();
}

void KeypadTest::keyPlaysItsPairAndAppendsItsCharacter_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // The rows follow the keys' tag order, so tag 4 is "5" (770 and 1336 Hz) and tags 9 to 11 are
    // "*", "0" and "#".
    const struct {
        const char* character;
        int low;
        int high;
    } keys[] = {{"1", 697, 1209}, {"2", 697, 1336}, {"3", 697, 1477}, {"4", 770, 1209}, {"5", 770, 1336}, {"6", 770, 1477},
                {"7", 852, 1209}, {"8", 852, 1336}, {"9", 852, 1477}, {"*", 941, 1209}, {"0", 941, 1336}, {"#", 941, 1477}};
    for (int tag = 0; tag < 12; ++tag)
        QTest::addRow("tag %d", tag) << tag << QString::fromLatin1(keys[tag].character) << keys[tag].low << keys[tag].high;
}

void KeypadTest::keyPlaysItsPairAndAppendsItsCharacter()
{
    QFETCH(int, tag);
    QFETCH(QString, character);
    QFETCH(int, low);
    QFETCH(int, high);
    // The test takes the key by index, then requires tagOf to give back the same index.
    QAbstractButton* key = keypad->keys()[tag];
    QCOMPARE(keypad->tagOf(key), tag);
    ScreenHarness::press(key);
    QVERIFY(harness().engine().isBusy());
    QCOMPARE(harness().output().playedTones(), (Tones{{low, high}}));
    QCOMPARE(harness().output().soundingCount(), 1);
    QCOMPARE(keypad->display()->text(), character);
    // The logged tag is the index itself; tag 4 logs "DEBUG: dtmfKeySelected Tag: 4".
    QCOMPARE(harness().log().lines(), std::vector<std::string>{"DEBUG: dtmfKeySelected Tag: " + std::to_string(tag)});
    ScreenHarness::release(key);
    QVERIFY(!harness().engine().isBusy());
    QCOMPARE(harness().output().soundingCount(), 0);
}

void KeypadTest::secondKeyIsRefusedWhileOneSounds()
{
    // Key 0 is "1" and key 4 is "5"; the second press is refused, so the display keeps only "1"
    // and only the pair 697/1209 was played.
    ScreenHarness::press(keypad->keys()[0]);
    harness().log().clear();
    ScreenHarness::press(keypad->keys()[4]);
    QCOMPARE(harness().log().lines(), std::vector<std::string>{"DEBUG: we're already playing!"});
    QCOMPARE(keypad->display()->text(), QStringLiteral("1"));
    QCOMPARE(harness().output().playedTones(), (Tones{{697, 1209}}));
    // Releasing the refused key already leaves the engine free and nothing sounding, though key 0
    // is still held.
    ScreenHarness::release(keypad->keys()[4]);
    QVERIFY(!harness().engine().isBusy());
    QCOMPARE(harness().output().soundingCount(), 0);
    ScreenHarness::release(keypad->keys()[0]);
    QVERIFY(!harness().engine().isBusy());
}

void KeypadTest::slidingOffTheKeyStopsTheTone()
{
    // Key 7 is "8"; moving outside the key stops the tone while the button is still pressed, yet
    // the typed character stays.
    QAbstractButton* key = keypad->keys()[7];
    ScreenHarness::press(key);
    QCOMPARE(harness().output().soundingCount(), 1);
    // The finger slides off the key before it lifts.
    const QPoint outside(key->width() + 40, key->height() / 2);
    QTest::mouseMove(key, outside);
    QVERIFY(!harness().engine().isBusy());
    QCOMPARE(harness().output().soundingCount(), 0);
    QTest::mouseRelease(key, Qt::LeftButton, {}, outside);
    QCOMPARE(keypad->display()->text(), QStringLiteral("8"));
}

void KeypadTest::releaseDuringSequenceSilencesOneStep()
{
    harness().reset(true);
    keypad->display()->setText(QStringLiteral("123"));
    ScreenHarness::tap(ScreenHarness::button(keypad.get(), "callKey"));
    // Waits until the call sequence has reached its first sleep, so it holds the engine when key 8
    // ("9") is pressed.
    harness().sleeper().waitForSleep(1);
    ScreenHarness::press(keypad->keys()[8]); // refused: the sequence holds the engine
    QCOMPARE(keypad->display()->text(), QStringLiteral("123"));
    ScreenHarness::release(keypad->keys()[8]);
    QVERIFY(!harness().engine().isBusy());
    QCOMPARE(harness().output().soundingCount(), 0);
    harness().finishSequences();
    // All three digits of "123" still play after the release, as 1, 2 and 3.
    QCOMPARE(harness().output().playedTones(), (Tones{{697, 1209}, {697, 1336}, {697, 1477}}));
    QVERIFY(!harness().engine().isBusy());
}

void KeypadTest::backspaceEditsTheDisplay()
{
    // Tags 0, 1 and 11 type "1", "2" and "#"; the later backspaces show that a backspace on an
    // empty display leaves it empty.
    for (const int tag : {0, 1, 11}) {
        ScreenHarness::press(keypad->keys()[tag]);
        ScreenHarness::release(keypad->keys()[tag]);
    }
    QCOMPARE(keypad->display()->text(), QStringLiteral("12#"));
    QAbstractButton* backspace = ScreenHarness::button(keypad.get(), "backspaceKey");
    ScreenHarness::tap(backspace);
    QCOMPARE(keypad->display()->text(), QStringLiteral("12"));
    ScreenHarness::tap(backspace);
    ScreenHarness::tap(backspace);
    ScreenHarness::tap(backspace);
    QCOMPARE(keypad->display()->text(), QString());
}

void KeypadTest::callWithEmptyDisplayFreesTheKeypad()
{
    ScreenHarness::tap(ScreenHarness::button(keypad.get(), "callKey"));
    harness().engine().waitForCalls();
    QVERIFY(!harness().engine().isBusy());
    // An empty display logs the call and plays nothing, and the engine is free again at once.
    QCOMPARE(harness().log().lines(), std::vector<std::string>{"DEBUG: startDtmfTonePlayWithCall"});
    ScreenHarness::press(keypad->keys()[2]);
    // Key 2 ("3") then plays 697/1477, so the empty call left nothing holding the engine.
    QCOMPARE(harness().output().playedTones(), (Tones{{697, 1477}}));
    ScreenHarness::release(keypad->keys()[2]);
}

void KeypadTest::callWhileAToneSoundsDoesNothing()
{
    ScreenHarness::press(keypad->keys()[0]);
    harness().log().clear();
    ScreenHarness::tap(ScreenHarness::button(keypad.get(), "callKey"));
    harness().engine().waitForCalls();
    // The call is dropped while a tone is held: no log line, no dial string, and the held tone
    // goes on.
    QVERIFY(harness().log().lines().empty());
    QCOMPARE(harness().engine().dialString(), std::u16string());
    QVERIFY(harness().engine().isBusy());
    ScreenHarness::release(keypad->keys()[0]);
}

void KeypadTest::callPlaysTheDialString()
{
    keypad->display()->setText(QStringLiteral("1*0#"));
    ScreenHarness::tap(ScreenHarness::button(keypad.get(), "callKey"));
    keypad->display()->setText(QStringLiteral("999")); // the call took a snapshot
    harness().engine().waitForCalls();
    // "1*0#" traces to 697/1209, 941/1209, 941/1336 and 941/1477, the snapshot's pairs and not
    // those of "999".
    QCOMPARE(harness().output().playedTones(), (Tones{{697, 1209}, {941, 1209}, {941, 1336}, {941, 1477}}));
    QVERIFY(!harness().engine().isBusy());
}

void KeypadTest::hardwareKeyboardPressesTheKeys()
{
    QTest::keyPress(keypad.get(), Qt::Key_5);
    QVERIFY(keypad->keys()[4]->isDown());
    // The last argument marks the event as an autorepeat; it neither appends a second "5" nor
    // plays again.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    QApplication::sendEvent(keypad.get(), &repeat); // held: the repeat is ignored
    QCOMPARE(keypad->display()->text(), QStringLiteral("5"));
    QCOMPARE(harness().output().playedTones(), (Tones{{770, 1336}}));
    QTest::keyRelease(keypad.get(), Qt::Key_5);
    QVERIFY(!harness().engine().isBusy());
    QVERIFY(!keypad->keys()[4]->isDown());

    for (const Qt::Key key : {Qt::Key_Asterisk, Qt::Key_NumberSign}) {
        QTest::keyPress(keypad.get(), key);
        QTest::keyRelease(keypad.get(), key);
    }
    QCOMPARE(keypad->display()->text(), QStringLiteral("5*#"));
    // Backspace edits the display but plays nothing: the tone list still holds three pairs.
    QTest::keyClick(keypad.get(), Qt::Key_Backspace);
    QCOMPARE(keypad->display()->text(), QStringLiteral("5*"));
    QCOMPARE(harness().output().playedTones(), (Tones{{770, 1336}, {941, 1209}, {941, 1477}}));
}

void KeypadTest::everyReleaseOrderLetsGo_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("typed");
    // Shift is released on its own scan code.
    const Step shiftDown{Step::Press, Qt::Key_Shift, kShiftScan};
    const Step shiftUp{Step::Release, Qt::Key_Shift, kShiftScan};
    // Shift+3 is "#" while Shift is down, and "3" once it is up.
    const Step hashDown{Step::Press, Qt::Key_NumberSign, kThreeScan, "#", Qt::ShiftModifier};
    // Shift goes up first, so the release comes as Key_3 with "3" while the press was
    // Key_NumberSign; only the scan code ties them.
    QTest::newRow("Shift first") << Steps{shiftDown, hashDown, shiftUp, {Step::Release, Qt::Key_3, kThreeScan, "3"}}
                                 << QStringLiteral("#");
    QTest::newRow("key first") << Steps{shiftDown, hashDown, {Step::Release, Qt::Key_NumberSign, kThreeScan, "#", Qt::ShiftModifier}, shiftUp}
                               << QStringLiteral("#");
    // A layout where AltGr+8 is "*"; let go of AltGr first.
    QTest::newRow("AltGr") << Steps{{Step::Press, Qt::Key_AltGr, kAltGrScan},
                                    {Step::Press, Qt::Key_Asterisk, kEightScan, "*", Qt::GroupSwitchModifier},
                                    {Step::Release, Qt::Key_AltGr, kAltGrScan},
                                    {Step::Release, Qt::Key_8, kEightScan, "8"}}
                           << QStringLiteral("*");
    // The release arrives after another window took the focus.
    QTest::newRow("focus lost mid-hold") << Steps{{Step::Press, Qt::Key_5, kFiveScan, "5"}, {Step::WindowLosesFocus},
                                                  {Step::Release, Qt::Key_5, kFiveScan, "5"}}
                                         << QStringLiteral("5");
    // No release is ever sent; hiding the keypad must let the key go.
    QTest::newRow("tab switched mid-hold") << Steps{{Step::Press, Qt::Key_5, kFiveScan, "5"}, {Step::TabHidden}}
                                           << QStringLiteral("5");
    // Index 4 is the "5" key, held by the mouse when the keypad is hidden.
    QTest::newRow("mouse-held, tab switched") << Steps{{Step::MousePress, 4}, {Step::TabHidden}} << QStringLiteral("5");
    // With no scan codes, press and release must pair by key code alone.
    QTest::newRow("no scan codes") << Steps{{Step::Press, Qt::Key_5, 0, "5"}, {Step::Release, Qt::Key_5, 0, "5"}}
                                   << QStringLiteral("5");
    // X repeats a held key as a release and a press of the same moment; on a busy machine Qt may
    // not mark them as a repeat. The key was never let go: it is not pressed again.
    const auto five = [](Step::What what, ulong at) { return Step{what, Qt::Key_5, kFiveScan, "5", Qt::NoModifier, at}; };
    // Traced: a press at 100, a release and press both at 760, again both at 800, and a release at
    // 900; only one "5" may be typed.
    QTest::newRow("X's repeat, unmarked") << Steps{five(Step::Press, 100), five(Step::Release, 760), five(Step::Press, 760),
                                                   five(Step::Release, 800), five(Step::Press, 800), five(Step::Release, 900)}
                                          << QStringLiteral("5");
}

// Whatever order the hand lets go in, nothing sounds on, no key stays down, and the next key sounds.
void KeypadTest::everyReleaseOrderLetsGo()
{
    QFETCH(Steps, steps);
    QFETCH(QString, typed);
    for (const Step& step : steps) {
        switch (step.what) {
        case Step::Press:
            sendKey(keypad.get(), QEvent::KeyPress, step);
            break;
        case Step::Release:
            sendKey(keypad.get(), QEvent::KeyRelease, step);
            break;
        // A second window takes the focus; the wait ends once the keypad is no longer active, then
        // the helper window is deleted.
        case Step::WindowLosesFocus: {
            auto* other = new QWidget;
            other->show();
            other->activateWindow();
            QTRY_VERIFY(!keypad->isActiveWindow());
            delete other;
            break;
        }
        case Step::TabHidden:
            // Hiding then showing the keypad, as switching tabs away and back does.
            keypad->hide();
            keypad->show();
            break;
        case Step::MousePress:
            QTest::mousePress(keypad->keys()[step.key], Qt::LeftButton);
            QVERIFY(harness().engine().isBusy());
            break;
        }
    }
    // Whatever the row, nothing sounds, no key is down and exactly the expected character was
    // typed.
    QVERIFY(!harness().engine().isBusy());
    QCOMPARE(harness().output().soundingCount(), 0);
    for (QAbstractButton* key : keypad->keys())
        QVERIFY(!key->isDown());
    QCOMPARE(keypad->display()->text(), typed);
    // Reactivated so the following key events reach the keypad after the focus-loss row.
    keypad->activateWindow();
    // A fresh "1" must sound, proving no earlier key still holds the engine.
    QTest::keyPress(keypad.get(), Qt::Key_1);
    QVERIFY(harness().engine().isBusy());
    QTest::keyRelease(keypad.get(), Qt::Key_1);
    QVERIFY(!harness().engine().isBusy());
    QCOMPARE(keypad->display()->text(), typed + QStringLiteral("1"));
}

void KeypadTest::displayShrinksThenShowsTheEnd_data()
{
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<bool>("fullSize");
    QTest::addColumn<bool>("whole");
    // Six characters fit at full size; thirteen fit whole only drawn smaller; longer strings are
    // cut.
    QTest::newRow("short") << QStringLiteral("*3100#") << true << true;
    QTest::newRow("international") << QStringLiteral("0049301234567") << false << true;
    QTest::newRow("with an extension") << QStringLiteral("004930123456789,,12#") << false << false;
    QTest::newRow("very long") << QString(QStringLiteral("0123456789")).repeated(8) << false << false;
}

// The display keeps the dial string whatever its length; it draws it smaller, then its end after
// a leading ellipsis, and every cell it draws lies inside it.
void KeypadTest::displayShrinksThenShowsTheEnd()
{
    QFETCH(QString, dialled);
    QFETCH(bool, fullSize);
    QFETCH(bool, whole);
    // A fixed size, so whether a string fits depends only on its length.
    keypad->resize(420, 780);
    SegmentDisplay* display = keypad->display();
    display->setText(dialled);
    QCOMPARE(display->text(), dialled);
    QCOMPARE(display->shownPointSize() == SegmentDisplay::kLargest, fullSize);
    QVERIFY(display->shownPointSize() >= SegmentDisplay::kSmallest);
    const QString shown = display->shownText();
    if (whole) {
        QCOMPARE(shown, dialled);
    } else {
        // A cut string shows U+2026 followed by a suffix of the dial string, still more than ten
        // characters long.
        QVERIFY(shown.startsWith(QChar(0x2026)));
        QVERIFY(dialled.endsWith(shown.mid(1)));
        QVERIFY(shown.size() > 10);
    }
    // Every drawn cell must lie within the display's contents rectangle.
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(QRectF(display->contentsRect()).contains(display->cellRect(i)), qPrintable(QStringLiteral("cell %1").arg(i)));
}

// Rendered on the sound's clock: whatever the worker thread does, a key is lit exactly while its
// tone is heard, the display marks its character, and the other keys look unavailable.
void KeypadTest::callLightsTheSoundingKeyOnTheSoundsClock()
{
    RenderedOutput sound(true);
    // Routes the engine's players to the rendered output, whose clock only moves when the test
    // advances it.
    harness().playOn(sound.output());
    keypad->display()->setText(QStringLiteral("12"));
    QTest::mouseClick(ScreenHarness::button(keypad.get(), "callKey"), Qt::LeftButton);
    sound.gate().waitForSleep(1); // the first tone is placed, a lead ahead of the sound
    // The screen follows the sound on a timer of its own: the checks wait for it.
    const auto at = [&](int64_t frame) { sound.advanceTo(frame); };
    const auto lit = [this] {
        QString keys;
        for (QAbstractButton* key : keypad->keys())
            keys += key->property("sounding").toBool() ? key->text() : QString();
        return keys;
    };
    // The first tone starts kLeadFrames in, so ten frames before it nothing is lit and ten frames
    // after it "1" is.
    const int64_t origin = SequenceTimeline::kLeadFrames;
    at(origin - 10);
    // Two emissions ensure the screen has drawn at least once entirely after the clock moved.
    QSignalSpy shown(keypad.get(), &Screen::soundShown);
    QTRY_VERIFY(shown.count() >= 2); // shown at least once wholly after the clock moved
    QCOMPARE(lit(), QString());
    at(origin + 10);
    QTRY_COMPARE(lit(), QStringLiteral("1"));
    // The display marks index 0, the "1", while key 4 ("5") is shown dimmed.
    QCOMPARE(keypad->display()->marked(), 0);
    QVERIFY(keypad->keys()[4]->property("dimmed").toBool());
    // Lets the sequence pass its first sleep, then waits until the second tone is placed.
    sound.gate().releaseUpTo(1);
    sound.gate().waitForSleep(2); // the second tone is placed
    // The checks assume the first tone lasts 3087 frames and the gap after it 1764, so these two
    // points fall in the gap and in the second tone.
    at(origin + 3087 + 100); // in the silence between the two
    QTRY_COMPARE(lit(), QString());
    at(origin + 3087 + 1764 + 100);
    QTRY_COMPARE(lit(), QStringLiteral("2"));
    QCOMPARE(keypad->display()->marked(), 1);
    sound.gate().releaseAll();
    harness().engine().waitForCalls();
    QTRY_COMPARE(lit(), QString());
    QTRY_VERIFY(!keypad->keys()[4]->property("dimmed").toBool());
    // Once the call ends no key is lit or dimmed and the display marks nothing, shown as -1.
    QCOMPARE(keypad->display()->marked(), -1);
    // The engine's last player must go while the sound it plays on is still there.
    harness().playOn(harness().output());
    harness().engine().pressToneKey(1750);
    harness().engine().releaseKey();
}

// A key pressed while another sounds is refused, as before, and the display says so briefly.
void KeypadTest::refusedPressIsSeen()
{
    ScreenHarness::press(keypad->keys()[0]);
    ScreenHarness::press(keypad->keys()[1]);
    // The refusal sets the display's refused property at once; the wait below shows it clears on
    // its own.
    QVERIFY(keypad->display()->property("refused").toBool());
    QVERIFY(harness().log().lines().back() == "DEBUG: we're already playing!");
    QTRY_VERIFY(!keypad->display()->property("refused").toBool());
    ScreenHarness::release(keypad->keys()[1]);
    ScreenHarness::release(keypad->keys()[0]);
    QCOMPARE(keypad->display()->text(), QStringLiteral("1"));
}
