#include "ShellTest.h"

#include "KeypadScreen.h"
#include "DisplayFont.h"
#include "AboutPanel.h"
#include "ListenScreen.h"
#include "ScreenHarness.h"
#include "CodesScreen.h"
#include "SettingsScreen.h"
#include "ToneEngine.h"
#include "SegmentDisplay.h"
#include "SonaroWindow.h"
#include "Translations.h"
#include "SelcallScreen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QRawFont>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

void ShellTest::init()
{
    harness().reset();
}

void ShellTest::screensInOrder()
{
    SonaroWindow window(harness().engine());
    QTabWidget* tabs = window.tabs();
    QCOMPARE(tabs->count(), 5);
    QVERIFY(qobject_cast<KeypadScreen*>(tabs->widget(0)));
    QVERIFY(qobject_cast<SelcallScreen*>(tabs->widget(1)));
    QVERIFY(qobject_cast<CodesScreen*>(tabs->widget(2)));
    QVERIFY(qobject_cast<ListenScreen*>(tabs->widget(3)));
    QVERIFY(qobject_cast<SettingsScreen*>(tabs->widget(4)));
    // Five tabs share a phone's width: the version is at the foot of the settings.
    QVERIFY(tabs->widget(4)->findChild<AboutPanel*>());
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabPosition(), QTabWidget::South);
    // A phone's shape on a desktop; as small as a phone on its side, and as wide as one may want.
    QVERIFY(window.height() > window.width());
    QCOMPARE(window.minimumSize(), QSize(360, 294));
    QCOMPARE(window.maximumWidth(), QWIDGETSIZE_MAX);
}

void ShellTest::viewsLoadWhenFirstShown()
{
    SonaroWindow window(harness().engine());
    QTabWidget* tabs = window.tabs();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(qobject_cast<Screen*>(tabs->widget(0))->isSetUp());
    QVERIFY(!qobject_cast<Screen*>(tabs->widget(2))->isSetUp());
    tabs->setCurrentIndex(2);
    QVERIFY(qobject_cast<Screen*>(tabs->widget(2))->isSetUp());
}

// Typing on a desktop reaches the screen that is shown.
void ShellTest::shownScreenTakesTheKeyboard()
{
    SonaroWindow window(harness().engine());
    QTabWidget* tabs = window.tabs();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), tabs->widget(0));
    tabs->setCurrentIndex(1);
    QCOMPARE(QApplication::focusWidget(), tabs->widget(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_8);
    QCOMPARE(qobject_cast<SelcallScreen*>(tabs->widget(1))->display()->text(), QStringLiteral("80000"));
}

void ShellTest::versionAlert()
{
    AboutPanel info(harness().engine());
    info.resize(420, 780);
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    QTest::mouseClick(info.findChild<QAbstractButton*>("versionButton"), Qt::LeftButton);
    auto* alert = info.findChild<QMessageBox*>();
    QVERIFY(alert);
    QVERIFY(alert->isVisible());
    QCOMPARE(alert->windowTitle(), QStringLiteral("Information"));
    QCOMPARE(alert->text(), QStringLiteral("Version " SONARO_VERSION));
    QCOMPARE(alert->buttons().size(), 1);
    QCOMPARE(alert->buttons().first()->text(), QStringLiteral("OK"));
    // Laid out to be read: wide enough for its text, a plain OK, centred over the window.
    auto* label = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label && label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(alert->text()));
    QVERIFY(alert->buttons().first()->icon().isNull());
    const QPoint offset = alert->geometry().center() - info.window()->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
    QTRY_VERIFY(!info.findChild<QMessageBox*>());
}

void ShellTest::switchingTabsKeepsTheSequencePlaying()
{
    harness().reset(true);
    SonaroWindow window(harness().engine());
    window.show();
    QTabWidget* tabs = window.tabs();
    auto* keypad = qobject_cast<KeypadScreen*>(tabs->widget(0));
    keypad->display()->setText(QStringLiteral("12"));
    QTest::mouseClick(keypad->findChild<QAbstractButton*>("callKey"), Qt::LeftButton);
    harness().sleeper().waitForSleep(1);
    for (int index : {1, 2, 3, 0})
        tabs->setCurrentIndex(index);
    QVERIFY(harness().engine().isBusy());
    QCOMPARE(harness().output().soundingCount(), 1);
    harness().finishSequences();
    QCOMPARE(harness().output().playedTones(), (std::vector<std::vector<int>>{{697, 1209}, {697, 1336}}));
}

// Each character is drawn from the first display family that has a glyph of its own for it.
// (QFontMetrics::inFont answers yes for any font through the system's fallback, so each
// family's own glyphs are checked.)
void ShellTest::displayFontShowsEveryKey()
{
    const QFont display = DisplayFont::font();
    for (const QChar character : QStringLiteral("0123456789*#")) {
        bool drawn = false;
        for (const QString& family : display.families()) {
            QFont face(family);
            face.setBold(true);
            const QRawFont raw = QRawFont::fromFont(face);
            QCOMPARE(raw.familyName(), family); // installed, not replaced
            if (raw.supportsCharacter(character)) {
                drawn = true;
                break;
            }
        }
        QVERIFY2(drawn, qPrintable(QStringLiteral("no display family draws %1").arg(character)));
    }
}

// The desktop's habits; the application quits when its only window closes.
void ShellTest::controlQAndControlWCloseTheWindow()
{
    for (const Qt::Key key : {Qt::Key_Q, Qt::Key_W}) {
        SonaroWindow window(harness().engine());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, key, Qt::ControlModifier);
        QVERIFY2(!window.isVisible(), key == Qt::Key_Q ? "Ctrl+Q" : "Ctrl+W");
    }
    QVERIFY(QApplication::quitOnLastWindowClosed());
}

// In German the window speaks German: tabs, keys, the settings, the message box and Qt's own OK.
void ShellTest::germanSpeaksGermanThroughout()
{
    // The user's locale (what LANG says) picks the language.
    const QList<QTranslator*> before = QCoreApplication::instance()->findChildren<QTranslator*>();
    const QLocale system;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Translations::install(*QCoreApplication::instance());
    QLocale::setDefault(system);
    {
        SonaroWindow window(harness().engine());
        window.show();
        QTabWidget* tabs = window.tabs();
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        // Short enough for five tabs across a phone, at large text too.
    QCOMPARE(titles, (QStringList{"Tasten", "ZVEI", "Codes", "Hören", "Extras"}));
        QCOMPARE(tabs->widget(0)->findChild<QAbstractButton*>("callKey")->text(), QStringLiteral("Wählen"));
        QCOMPARE(tabs->widget(0)->findChild<QAbstractButton*>("contactsKey")->text(), QStringLiteral("Kontakte"));
        QCOMPARE(tabs->widget(1)->findChild<QAbstractButton*>("tone1750Key")->accessibleName(), QStringLiteral("Rufton 1750 Hz"));
        QCOMPARE(tabs->widget(3)->findChild<QAbstractButton*>("listenButton")->text(), QStringLiteral("Hören"));
        QCOMPARE(tabs->widget(4)->findChild<QAbstractButton*>("saveButton")->text(), QStringLiteral("Speichern"));
        tabs->setCurrentIndex(4);
        QTest::mouseClick(tabs->widget(4)->findChild<QAbstractButton*>("versionButton"), Qt::LeftButton);
        auto* alert = tabs->widget(4)->findChild<QMessageBox*>();
        QVERIFY(alert);
        QCOMPARE(alert->windowTitle(), QStringLiteral("Information"));
        QCOMPARE(alert->buttons().first()->text(), QStringLiteral("OK"));
        alert->close();
    }
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        if (!before.contains(translator)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

// A screen reader can name every control of the window and its tab bar.
void ShellTest::everyControlHasAnAccessibleName()
{
    SonaroWindow window(harness().engine());
    window.show();
    QTabWidget* tabs = window.tabs();
    QStringList unnamed;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        const QList<QWidget*> controls = tabs->widget(i)->findChildren<QWidget*>();
        for (QWidget* control : controls) {
            const bool named = qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control)
                || qobject_cast<SegmentDisplay*>(control) || qobject_cast<QComboBox*>(control)
                || qobject_cast<QAbstractItemView*>(control);
            // A list's own scroll bars are named by the list.
            if (!named || qobject_cast<QScrollBar*>(control))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << control->objectName() + QLatin1Char(' ') + QString::fromLatin1(control->metaObject()->className());
        }
    }
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
    QVERIFY(bar);
    for (int i = 0; i < bar->childCount(); ++i) {
        if (bar->child(i)->text(QAccessible::Name).isEmpty())
            unnamed << QStringLiteral("tab %1").arg(i);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// As a call goes on, the display describes which character it sends, for a screen reader to say
// (the change is sent as an accessibility event; this platform has no reader to hear it).
void ShellTest::callProgressIsAnnounced()
{
    SegmentDisplay display;
    display.setText(QStringLiteral("*31"));
    QStringList said;
    for (const int index : {0, 2, -1}) {
        display.setMarked(index);
        said << display.accessibleDescription();
    }
    QCOMPARE(said, (QStringList{"Sending 1 of 3: *", "Sending 3 of 3: 1", ""}));
}
