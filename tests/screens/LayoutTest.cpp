// Every screen and dialog laid out on the screen this runs on (a phone held upright, a phone on
// its side, a desktop: the test's platform configuration says which), in English and German, at
// the default text size and at 1.25×, and judged as a finger and an eye would.

#include "KeypadScreen.h"
#include "LayoutAudit.h"
#include "ListenScreen.h"
#include "ContactPicker.h"
#include "RadioSettingsDialog.h"
#include "CodesScreen.h"
#include "ScreenHarness.h"
#include "ToneEngine.h"
#include "SonaroApplication.h"
#include "SonaroWindow.h"
#include "Theme.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace {

struct Look {
    QLocale locale;
    double textScale;
};

void speak(const Look& look)
{
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    Translations::install(*qApp, look.locale);
    QFont font = QApplication::font();
    font.setPointSizeF(Theme::kDesignPointSize * look.textScale);
    QApplication::setFont(font);
    Theme::apply(*qApp, Theme::Scheme::Dark);
}

bool isPhone()
{
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    return std::min(screen.width(), screen.height()) < 600;
}

// A desktop leaves the window its own size.
void place(QWidget& window)
{
    // A phone's shell gives the window the whole screen and draws no frame around it.
    if (isPhone()) {
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(window.geometry()), qPrintable(QStringLiteral("the window is %1×%2 at %3,%4, the screen %5×%6")
        .arg(window.width()).arg(window.height()).arg(window.x()).arg(window.y()).arg(screen.width()).arg(screen.height())));
}

// The audit's findings once the layout has settled. A screen just shown lays itself out over a few
// rounds of events, which a busy machine may not run within a fixed wait; a finding that stays two
// seconds is a real one.
QStringList settledFindings(QWidget* window)
{
    QStringList findings;
    (void)QTest::qWaitFor([&] { // on time out, the findings that stayed are the answer
        findings = LayoutAudit::findings(window);
        return findings.isEmpty();
    }, 2000);
    return findings;
}

// Every finding on a line of its own: a failure's message is cut short.
void report(const QStringList& findings)
{
    for (const QString& finding : findings)
        qInfo().noquote() << finding;
    QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("%1 findings, listed above").arg(findings.size())));
}

// With SONARO_LAYOUT_SHOTS set to a folder, every judged screen and dialog is kept there as a
// picture, to see what a finding means.
void keepPicture(QWidget* shown, const QString& what)
{
    const QString folder = qEnvironmentVariable("SONARO_LAYOUT_SHOTS");
    if (folder.isEmpty())
        return;
    const QString test = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','));
    shown->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(folder, QGuiApplication::primaryScreen()->name(), test, what));
}

QStringList prefixed(const QString& where, const QStringList& findings)
{
    QStringList out;
    for (const QString& finding : findings)
        out << where + QStringLiteral(": ") + finding;
    return out;
}

// A dialog is judged as it shows: whole on the screen, and by the audit.
QStringList judgeDialog(QWidget* dialog, const QString& what)
{
    QStringList out;
    QTest::qWait(200); // a list lays its rows out again 100 ms after a resize
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (!screen.contains(dialog->frameGeometry()))
        out << QStringLiteral("%1: %2×%3 does not fit the screen %4×%5").arg(what).arg(dialog->frameGeometry().width())
                   .arg(dialog->frameGeometry().height()).arg(screen.width()).arg(screen.height());
    keepPicture(dialog, what);
    return out + prefixed(what, LayoutAudit::findings(dialog));
}

// Runs what opens a modal dialog and judges the dialog while it waits for an answer.
QStringList judgeModal(const std::function<void()>& open, const QString& what, const std::function<QStringList(QWidget*)>& more = {})
{
    QStringList out;
    bool seen = false;
    QTimer::singleShot(50, qApp, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        out = judgeDialog(dialog, what);
        if (more)
            out += more(dialog);
        dialog->reject();
    });
    open();
    if (!seen)
        out << what + QStringLiteral(": no dialog opened");
    return out;
}

std::vector<ContactCard> people(ContactLoading&)
{
    const auto card = [](const char* name, const char* number, const char* label) {
        return ContactCard{QString::fromUtf8(name), {{QString::fromUtf8(number), QString::fromUtf8(label)}}};
    };
    return {card("Anna Schmidt", "+49 171 2345678", "Mobile"),
            card("Freiwillige Feuerwehr Oberammergau Löschzug Nord", "+49 (8822) 123-4567 890", "Work")};
}

std::vector<ContactCard> nobody(ContactLoading&)
{
    return {};
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { harness().reset(); }
    void screens_data() { looks(); }
    void screens();
    void dialogs_data() { looks(); }
    void dialogs();

private:
    static void looks();
};

void LayoutTest::looks()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("textScale");
    QTest::newRow("English") << QLocale(QLocale::English) << 1.0;
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << 1.0;
    QTest::newRow("English, large text") << QLocale(QLocale::English) << 1.25;
    QTest::newRow("German, large text") << QLocale(QLocale::German, QLocale::Germany) << 1.25;
}

// A log of calls heard, one with a long saved name.
void hearSomeCalls(ListenScreen& listen, const QTemporaryDir& folder)
{
    QFile log(folder.filePath(QStringLiteral("calls.jsonl")));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write(R"({"at":"2026-12-14T08:01:02.000Z","kind":"dtmf","key":"004930123456789","ms":1200}
{"at":"2026-12-14T08:02:03.000Z","kind":"selcall","standard":"zvei1","code":"21534","ms":350}
{"at":"2026-12-14T08:03:04.000Z","kind":"tone","hz":1750,"ms":2000}
)");
    log.close();
    listen.setNameOf([](const HeardCall& call) {
        return call.kind == QLatin1String("selcall") ? QStringLiteral("Freiwillige Feuerwehr Oberammergau Löschzug Nord") : QString();
    });
    listen.setLogFile(log.fileName());
    QVERIFY(QTest::qWaitFor([&listen] { return listen.calls().size() == 3; }, 5000));
}

void LayoutTest::screens()
{
    QFETCH(QLocale, locale);
    QFETCH(double, textScale);
    speak({locale, textScale});
    SonaroWindow window(harness().engine());
    place(window);
    QTabWidget* tabs = window.tabs();
    QTemporaryDir folder;
    tabs->setCurrentIndex(3); // the log is read once its screen is first shown
    hearSomeCalls(*qobject_cast<ListenScreen*>(tabs->widget(3)), folder);
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        const QStringList findings = settledFindings(&window);
        keepPicture(&window, QString::number(i));
        out += prefixed(tabs->tabText(i), findings);
    }
    report(out);
}

void LayoutTest::dialogs()
{
    QFETCH(QLocale, locale);
    QFETCH(double, textScale);
    speak({locale, textScale});
    SonaroWindow window(harness().engine());
    place(window);
    QStringList out;

    const std::vector<std::string> devices{"Default", "Built-in Audio Analog Stereo", "USB Audio CODEC Analog Stereo (Headset)"};
    out += judgeModal([&] { RadioSettingsDialog(RadioSettings{}, devices, &window).exec(); }, QStringLiteral("radio"));

    for (const auto& [loader, what] : {std::pair{&people, "contacts"}, std::pair{&nobody, "no contacts"}}) {
        ContactPicker picker(loader, QStringLiteral("/home/someone/.local/share/evolution/addressbook/system"), &window);
        picker.show();
        QVERIFY(QTest::qWaitFor([&picker] { return picker.isLoaded(); }, 5000));
        out += judgeDialog(&picker, QString::fromLatin1(what));
    }

    QTabWidget* tabs = window.tabs();
    auto* codes = qobject_cast<CodesScreen*>(tabs->widget(2));
    QTemporaryDir folder;
    codes->setFile(folder.filePath(QStringLiteral("codes.json")));
    tabs->setCurrentIndex(2);
    qobject_cast<KeypadScreen*>(tabs->widget(0))->display()->setText(QStringLiteral("0049301234567"));
    // On a phone the on-screen keyboard takes the lower half: the name field is above it.
    const auto nameAboveTheKeyboard = [](QWidget* dialog) {
        QStringList more;
        if (!isPhone())
            return more;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        auto* field = dialog->findChild<QLineEdit*>();
        if (!field || QRect(field->mapToGlobal(QPoint(0, 0)), field->size()).bottom() > screen.center().y())
            more << QStringLiteral("save: the name field is not above the on-screen keyboard");
        return more;
    };
    out += judgeModal([&] { ScreenHarness::tap(ScreenHarness::button(codes, "saveDialStringButton")); }, QStringLiteral("save"), nameAboveTheKeyboard);
    codes->saveCode({QStringLiteral("Fire station 2"), SavedCode::Kind::Selcall, QStringLiteral("21534"), QStringLiteral("zvei1"), true});
    QVERIFY(QTest::qWaitFor([codes] { return !codes->isBusy(); }, 10000));
    ScreenHarness::tap(ScreenHarness::button(codes, "editButton"));
    codes->findChild<QListWidget*>(QStringLiteral("codeList"))->setCurrentRow(0);
    out += judgeModal([&] { ScreenHarness::tap(ScreenHarness::button(codes, "deleteButton")); }, QStringLiteral("delete"));

    tabs->setCurrentIndex(4);
    ScreenHarness::tap(ScreenHarness::button(tabs->widget(4), "versionButton"));
    QTest::qWait(20);
    if (auto* alert = window.findChild<QDialog*>(); alert && alert->isVisible()) {
        out += judgeDialog(alert, QStringLiteral("version"));
        alert->close();
    } else {
        out << QStringLiteral("version: no message shown");
    }
    report(out);
}

int main(int argc, char** argv)
{
    SonaroApplication application(argc, argv, ScreenHarness::instance().sharedEngine());
    LayoutTest test;
    const int failed = QTest::qExec(&test, argc, argv);
    ScreenHarness::instance().finishSequences();
    return failed == 0 ? 0 : 1;
}

#include "LayoutTest.moc"
