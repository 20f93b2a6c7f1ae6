#include "KeypadTest.h"

#include "DTMFViewController.h"
#include "ScreenHarness.h"
#include "SonaroAppDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

namespace {

using Tones = std::vector<std::vector<int>>;

} // namespace

void KeypadTest::init()
{
    harness().reset();
    keypad = std::make_unique<DTMFViewController>();
    keypad->show();
    QVERIFY(QTest::qWaitForWindowExposed(keypad.get()));
    harness().log().clear(); // showing the window made the application active
}

void KeypadTest::cleanup()
{
    harness().finishSequences();
    keypad.reset();
}

void KeypadTest::keyPlaysItsPairAndAppendsItsCharacter_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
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
    QAbstractButton* key = keypad->keys()[tag];
    QCOMPARE(key->property("tag").toInt(), tag);
    ScreenHarness::press(key);
    QVERIFY(harness().engine().isTonePlaying());
    QCOMPARE(harness().output().playedTones(), (Tones{{low, high}}));
    QCOMPARE(harness().output().soundingCount(), 1);
    QCOMPARE(keypad->numbersLabel()->text(), character);
    QCOMPARE(harness().log().lines(), std::vector<std::string>{"DEBUG: dtmfKeySelected Tag: " + std::to_string(tag)});
    ScreenHarness::release(key);
    QVERIFY(!harness().engine().isTonePlaying());
    QCOMPARE(harness().output().soundingCount(), 0);
}

void KeypadTest::secondKeyIsRefusedWhileOneSounds()
{
    ScreenHarness::press(keypad->keys()[0]);
    harness().log().clear();
    ScreenHarness::press(keypad->keys()[4]);
    QCOMPARE(harness().log().lines(), std::vector<std::string>{"DEBUG: we're already playing!"});
    QCOMPARE(keypad->numbersLabel()->text(), QStringLiteral("1"));
    QCOMPARE(harness().output().playedTones(), (Tones{{697, 1209}}));
    ScreenHarness::release(keypad->keys()[4]);
    QVERIFY(!harness().engine().isTonePlaying());
    QCOMPARE(harness().output().soundingCount(), 0);
    ScreenHarness::release(keypad->keys()[0]);
    QVERIFY(!harness().engine().isTonePlaying());
}

void KeypadTest::slidingOffTheKeyStopsTheTone()
{
    QAbstractButton* key = keypad->keys()[7];
    ScreenHarness::press(key);
    QCOMPARE(harness().output().soundingCount(), 1);
    // The finger slides off the key before it lifts.
    const QPoint outside(key->width() + 40, key->height() / 2);
    QTest::mouseMove(key, outside);
    QVERIFY(!harness().engine().isTonePlaying());
    QCOMPARE(harness().output().soundingCount(), 0);
    QTest::mouseRelease(key, Qt::LeftButton, {}, outside);
    QCOMPARE(keypad->numbersLabel()->text(), QStringLiteral("8"));
}

void KeypadTest::releaseDuringSequenceSilencesOneStep()
{
    harness().reset(true);
    keypad->numbersLabel()->setText(QStringLiteral("123"));
    ScreenHarness::tap(ScreenHarness::button(keypad.get(), "callKey"));
    harness().sleeper().waitForSleep(1);
    ScreenHarness::press(keypad->keys()[8]); // refused: the sequence holds the engine
    QCOMPARE(keypad->numbersLabel()->text(), QStringLiteral("123"));
    ScreenHarness::release(keypad->keys()[8]);
    QVERIFY(!harness().engine().isTonePlaying());
    QCOMPARE(harness().output().soundingCount(), 0);
    harness().finishSequences();
    QCOMPARE(harness().output().playedTones(), (Tones{{697, 1209}, {697, 1336}, {697, 1477}}));
    QVERIFY(!harness().engine().isTonePlaying());
}

void KeypadTest::backspaceEditsTheDisplay()
{
    for (const int tag : {0, 1, 11}) {
        ScreenHarness::press(keypad->keys()[tag]);
        ScreenHarness::release(keypad->keys()[tag]);
    }
    QCOMPARE(keypad->numbersLabel()->text(), QStringLiteral("12#"));
    QAbstractButton* backspace = ScreenHarness::button(keypad.get(), "backspaceKey");
    ScreenHarness::tap(backspace);
    QCOMPARE(keypad->numbersLabel()->text(), QStringLiteral("12"));
    ScreenHarness::tap(backspace);
    ScreenHarness::tap(backspace);
    ScreenHarness::tap(backspace);
    QCOMPARE(keypad->numbersLabel()->text(), QString());
}

void KeypadTest::callWithEmptyDisplayFreesTheKeypad()
{
    ScreenHarness::tap(ScreenHarness::button(keypad.get(), "callKey"));
    harness().engine().waitForSequences();
    QVERIFY(!harness().engine().isTonePlaying());
    QCOMPARE(harness().log().lines(), std::vector<std::string>{"DEBUG: startDtmfTonePlayWithCall"});
    ScreenHarness::press(keypad->keys()[2]);
    QCOMPARE(harness().output().playedTones(), (Tones{{697, 1477}}));
    ScreenHarness::release(keypad->keys()[2]);
}

void KeypadTest::callWhileAToneSoundsDoesNothing()
{
    ScreenHarness::press(keypad->keys()[0]);
    harness().log().clear();
    ScreenHarness::tap(ScreenHarness::button(keypad.get(), "callKey"));
    harness().engine().waitForSequences();
    QVERIFY(harness().log().lines().empty());
    QCOMPARE(harness().engine().dtmfToneKeys(), std::u16string());
    QVERIFY(harness().engine().isTonePlaying());
    ScreenHarness::release(keypad->keys()[0]);
}

void KeypadTest::callPlaysTheDialString()
{
    keypad->numbersLabel()->setText(QStringLiteral("1*0#"));
    ScreenHarness::tap(ScreenHarness::button(keypad.get(), "callKey"));
    keypad->numbersLabel()->setText(QStringLiteral("999")); // the call took a snapshot
    harness().engine().waitForSequences();
    QCOMPARE(harness().output().playedTones(), (Tones{{697, 1209}, {941, 1209}, {941, 1336}, {941, 1477}}));
    QVERIFY(!harness().engine().isTonePlaying());
}

void KeypadTest::hardwareKeyboardPressesTheKeys()
{
    QTest::keyPress(keypad.get(), Qt::Key_5);
    QVERIFY(keypad->keys()[4]->isDown());
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    QApplication::sendEvent(keypad.get(), &repeat); // held: the repeat is ignored
    QCOMPARE(keypad->numbersLabel()->text(), QStringLiteral("5"));
    QCOMPARE(harness().output().playedTones(), (Tones{{770, 1336}}));
    QTest::keyRelease(keypad.get(), Qt::Key_5);
    QVERIFY(!harness().engine().isTonePlaying());
    QVERIFY(!keypad->keys()[4]->isDown());

    for (const Qt::Key key : {Qt::Key_Asterisk, Qt::Key_NumberSign}) {
        QTest::keyPress(keypad.get(), key);
        QTest::keyRelease(keypad.get(), key);
    }
    QCOMPARE(keypad->numbersLabel()->text(), QStringLiteral("5*#"));
    QTest::keyClick(keypad.get(), Qt::Key_Backspace);
    QCOMPARE(keypad->numbersLabel()->text(), QStringLiteral("5*"));
    QCOMPARE(harness().output().playedTones(), (Tones{{770, 1336}, {941, 1209}, {941, 1477}}));
}
