/*
 * Drives the SelcallScreen panel through its buttons and the keyboard, and checks the code shown,
 * the cursor, the debug log and the tones heard on the recorder. Every test starts with a freshly
 * reset harness engine and a panel that is already shown, and cleanup lets any running sequence
 * end before the panel is destroyed. The data-driven tests write key presses as short strings and
 * the expected tones as one frequency list per step.
 */
#include "ZveiPanelTest.h"

#include "ScreenHarness.h"
#include "ToneEngine.h"
#include "SelcallScreen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <cmath>

namespace {

using Tones = std::vector<std::vector<int>>;

} // namespace

void ZveiPanelTest::init()
{
    harness().reset();
    panel = std::make_unique<SelcallScreen>(harness().engine());
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    // Cleared so that a test's expected lines start with its own key presses.
    harness().log().clear(); // showing the window made the application active
}

void ZveiPanelTest::cleanup()
{
    // Workers still playing are let go and waited for before the panel they were started from is
    // destroyed.
    harness().finishSequences();
    panel.reset();
}

// Each key is "d" and a tag for a digit key, or "b" for the back key.
void ZveiPanelTest::entryMovesTheWrappingCursor_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("three digits") << QStringList{"d0", "d1", "d2"} << "12300" << 3
                                  << QStringList{"DEBUG: senderTag: 0, cursorPos: 0", "DEBUG: senderTag: 1, cursorPos: 1",
                                                 "DEBUG: senderTag: 2, cursorPos: 2"};
    QTest::newRow("tag 9 enters 0") << QStringList{"d0", "d9"} << "10000" << 2
                                    << QStringList{"DEBUG: senderTag: 0, cursorPos: 0", "DEBUG: senderTag: 9, cursorPos: 1"};
    // Five digits fill 12345 and the cursor wraps to 0, so the sixth key writes 6 over the 1 and
    // leaves the cursor at 1.
    QTest::newRow("sixth digit wraps") << QStringList{"d0", "d1", "d2", "d3", "d4", "d5"} << "62345" << 1 << QStringList{};
    QTest::newRow("back clears, then moves") << QStringList{"d0", "d1", "d2", "b"} << "12300" << 2 << QStringList{};
    QTest::newRow("second back clears the digit") << QStringList{"d0", "d1", "d2", "b", "b"} << "12000" << 1 << QStringList{};
    QTest::newRow("back at the start wraps to the end") << QStringList{"b"} << "00000" << 4
                                                       << QStringList{"DEBUG: backPress, cursorPos: 0"};
    QTest::newRow("back after a full code") << QStringList{"d0", "d1", "d2", "d3", "d4", "b"} << "02345" << 4 << QStringList{};
}

void ZveiPanelTest::entryMovesTheWrappingCursor()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, code);
    QFETCH(int, cursor);
    QFETCH(QStringList, lines);
    for (const QString& key : keys) {
        if (key == QLatin1String("b"))
            ScreenHarness::tap(ScreenHarness::button(panel.get(), "backKey"));
        else
            ScreenHarness::tap(panel->digitKeys()[key.mid(1).toInt()]);
    }
    QCOMPARE(panel->display()->text(), code);
    QCOMPARE(panel->cursorPos(), cursor);
    // An empty list means the log is not checked for that row.
    if (!lines.isEmpty()) {
        std::vector<std::string> expected;
        for (const QString& line : lines)
            expected.push_back(line.toStdString());
        QCOMPARE(harness().log().lines(), expected);
    }
}

void ZveiPanelTest::callsPlayTheCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("callKey");
    QTest::addColumn<Tones>("tones");
    QTest::newRow("once") << "12345" << "callOnceKey" << Tones{{1060}, {1160}, {1270}, {1400}, {1530}};
    // A digit equal to the tone just sent is played as 2600 instead, so 11100 gives 1060, 2600,
    // 1060, 2400, 2600.
    QTest::newRow("repeat after a sent tone") << "11100" << "callOnceKey" << Tones{{1060}, {2600}, {1060}, {2400}, {2600}};
    // Twice sends the same five tones two times in a row.
    QTest::newRow("twice") << "10001" << "callTwiceKey"
                           << Tones{{1060}, {2400}, {2600}, {2400}, {1060}, {1060}, {2400}, {2600}, {2400}, {1060}};
}

void ZveiPanelTest::callsPlayTheCode()
{
    QFETCH(QString, code);
    QFETCH(QString, callKey);
    QFETCH(Tones, tones);
    panel->display()->setText(code);
    ScreenHarness::tap(ScreenHarness::button(panel.get(), qPrintable(callKey)));
    // The sequence plays on a worker, so the recording is only read after the engine has no calls
    // left.
    harness().engine().waitForCalls();
    QCOMPARE(harness().output().playedTones(), tones);
    QVERIFY(!harness().engine().isBusy());
}

void ZveiPanelTest::callIsRefusedWhileBusy()
{
    // While 1750 is held the engine is busy, so both call keys are refused: no code is set and
    // only the held tone is recorded.
    ScreenHarness::press(ScreenHarness::button(panel.get(), "tone1750Key"));
    for (const char* call : {"callOnceKey", "callTwiceKey"})
        ScreenHarness::tap(ScreenHarness::button(panel.get(), call));
    harness().engine().waitForCalls();
    QCOMPARE(harness().engine().selcallCode(), std::u16string());
    QCOMPARE(harness().output().playedTones(), (Tones{{1750}}));
    // Released here so that the next test does not begin with a tone still held.
    ScreenHarness::release(ScreenHarness::button(panel.get(), "tone1750Key"));
}

void ZveiPanelTest::toneCallsSoundWhileHeld()
{
    for (const auto& [name, frequency] : {std::pair{"tone1750Key", 1750}, std::pair{"tone2135Key", 2135}}) {
        QAbstractButton* key = ScreenHarness::button(panel.get(), name);
        ScreenHarness::press(key);
        QVERIFY(harness().engine().isBusy());
        QCOMPARE(harness().output().playedTones().back(), std::vector<int>{frequency});
        QCOMPARE(harness().output().soundingCount(), 1);
        ScreenHarness::release(key);
        QVERIFY(!harness().engine().isBusy());
        QCOMPARE(harness().output().soundingCount(), 0);
    }
}

void ZveiPanelTest::toneCallsSwitchWhileTheOtherIsHeld()
{
    QAbstractButton* low = ScreenHarness::button(panel.get(), "tone1750Key");
    QAbstractButton* high = ScreenHarness::button(panel.get(), "tone2135Key");
    ScreenHarness::press(low);
    // The second press switches the sound to 2135, with one tone sounding at a time; releasing
    // either key then stops it.
    ScreenHarness::press(high); // a second finger
    QCOMPARE(harness().output().playedTones(), (Tones{{1750}, {2135}}));
    QCOMPARE(harness().output().soundingCount(), 1);
    ScreenHarness::release(low);
    QVERIFY(!harness().engine().isBusy());
    QCOMPARE(harness().output().soundingCount(), 0);
    ScreenHarness::release(high);
}

void ZveiPanelTest::hardwareKeyboardEntersDigits()
{
    for (const Qt::Key key : {Qt::Key_4, Qt::Key_0, Qt::Key_7})
        QTest::keyClick(panel.get(), key);
    QCOMPARE(panel->display()->text(), QStringLiteral("40700"));
    // The first Backspace clears cell 3, which is already 0, and moves to 2; the second clears the
    // 7, leaving 40000 with the cursor at 1.
    QTest::keyClick(panel.get(), Qt::Key_Backspace);
    QCOMPARE(panel->display()->text(), QStringLiteral("40700"));
    QCOMPARE(panel->cursorPos(), 2);
    QTest::keyClick(panel.get(), Qt::Key_Backspace);
    QCOMPARE(panel->display()->text(), QStringLiteral("40000"));

    // A quick typist presses the next digit before letting go of the last: no digit is lost.
    QTest::keyPress(panel.get(), Qt::Key_1);
    QTest::keyPress(panel.get(), Qt::Key_2);
    QTest::keyRelease(panel.get(), Qt::Key_1);
    QTest::keyRelease(panel.get(), Qt::Key_2);
    // The 1 and the 2 land in cells 1 and 2, giving 41200.
    QCOMPARE(panel->display()->text(), QStringLiteral("41200"));
}

// Another tab shown, or the window losing the keyboard, while a call tone is held: it stops.
void ZveiPanelTest::heldToneCallStopsWhenThePanelGoes()
{
    // The panel goes away in two ways, hidden and shown again or left for another window, and it
    // is reactivated before each.
    for (const bool hide : {false, true}) {
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        QAbstractButton* tone = ScreenHarness::button(panel.get(), "tone2135Key");
        ScreenHarness::press(tone);
        QVERIFY(harness().engine().isBusy());
        if (hide) {
            panel->hide();
            panel->show();
        } else {
            QWidget other;
            other.show();
            other.activateWindow();
            QTRY_VERIFY(!panel->isActiveWindow());
        }
        QVERIFY2(!harness().engine().isBusy(), hide ? "hidden" : "window left");
        QCOMPARE(harness().output().soundingCount(), 0);
        // The key is also shown released, not left held down.
        QVERIFY(!tone->isDown());
    }
}

// At every position and width, the caret is centred under the cell of the digit the next key
// overwrites, below its glyph, and the five cells are as wide as each other.
void ZveiPanelTest::caretSitsUnderTheDigitTheNextKeyOverwrites()
{
    for (const int width : {420, 300}) {
        panel->resize(width, 780);
        // Lets the resize and layout events run before any geometry is read.
        QTest::qWait(1);
        SegmentDisplay* display = panel->display();
        for (int position = 0; position < SelcallScreen::kCodeLength; ++position) {
            QCOMPARE(display->caret(), panel->cursorPos());
            const QRectF cell = display->cellRect(position);
            const QRectF caret = display->caretRect();
            QVERIFY2(std::abs(caret.center().x() - cell.center().x()) < 0.5, qPrintable(QStringLiteral("position %1").arg(position)));
            QVERIFY(caret.top() >= cell.bottom());
            QVERIFY(QRectF(display->contentsRect()).contains(cell));
            QVERIFY(QRectF(display->contentsRect()).contains(caret));
            QCOMPARE(cell.width(), display->cellRect(0).width());
            // Writes a 5 and moves the cursor, so the next pass checks the next cell; after five
            // taps the cursor has wrapped back to 0.
            QTest::mouseClick(panel->digitKeys()[4], Qt::LeftButton);
        }
        QCOMPARE(panel->cursorPos(), 0);
    }
}
