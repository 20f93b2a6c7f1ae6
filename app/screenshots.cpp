// sonaro-screenshots: the README's pictures, made headless from the real window.
// Usage: sonaro-screenshots OUTPUT_DIR [--light] [--german] [--phone]
// Dark and English by default: the five screens, the contact picker, a long number and a call in
// progress. --light and --german make the keypad, the ZVEI panel and the settings in that look
// or language, with "-light" or "-de" in their names. --phone fills the screen, as a phone's
// shell does, and makes every screen, named "phone-" upright and "landscape-" on its side.

#include "AudioOutput.h"
#include "KeypadScreen.h"
#include "ContactPicker.h"
#include "QSettingsStore.h"
#include "CodesScreen.h"
#include "ToneEngine.h"
#include "SonaroApplication.h"
#include "SonaroWindow.h"
#include "Theme.h"
#include "Translations.h"
#include "SelcallScreen.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Nowhere to play to: the pictures need no sound, and a call still steps through its keys.
class SilentOutput final : public AudioOutput {
public:
    bool isAvailable() override { return false; }
    std::unique_ptr<AudioPlayer> initWithData(const uint8_t*, size_t, std::string&) override { return nullptr; }
};

bool save(const QPixmap& shot, const QDir& out, const QString& name)
{
    const QString file = out.filePath(name + QStringLiteral(".png"));
    if (!shot.save(file)) {
        std::fprintf(stderr, "sonaro-screenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// The window, and over it any message box it shows, painted where it stands.
QPixmap shoot(QWidget& window)
{
    QTest::qWait(50);
    QPixmap shot = window.grab();
    if (auto* alert = window.findChild<QMessageBox*>(); alert && alert->isVisible()) {
        QPainter painter(&shot);
        painter.drawPixmap(alert->geometry().topLeft() - window.geometry().topLeft(), alert->grab());
    }
    return shot;
}

std::vector<ContactCard> madeUpPeople(ContactLoading&)
{
    const auto card = [](const char* name, const char* number, const char* label) {
        return ContactCard{QString::fromUtf8(name), {{QString::fromUtf8(number), QString::fromUtf8(label)}}};
    };
    return {card("Anna Schmidt", "+49 171 2345678", "Mobile"), card("Leitstelle Nord", "+49 (30) 123-45", "Work"),
            card("Funkgruppe Süd", "+49 40 998877", "Home"), card("Wache 2", "*31#0301234", "Main")};
}

// A few made-up codes, in a file of their own: never the user's.
bool fillCodes(CodesScreen& codes, const QTemporaryDir& folder)
{
    codes.setFile(folder.filePath(QStringLiteral("codes.json")));
    codes.saveCode({QStringLiteral("Fire station 2"), SavedCode::Kind::Selcall, QStringLiteral("21534"), QStringLiteral("zvei1"), true});
    codes.saveCode({QStringLiteral("Mountain rescue"), SavedCode::Kind::Selcall, QStringLiteral("12345"), QStringLiteral("zvei2"), false});
    codes.saveCode({QStringLiteral("Repeater"), SavedCode::Kind::Selcall, QStringLiteral("11233"), QStringLiteral("ccir1"), false});
    codes.saveCode({QStringLiteral("Office"), SavedCode::Kind::Dtmf, QStringLiteral("0049301234567"), {}, false});
    return QTest::qWaitFor([&codes] { return !codes.isBusy(); }, 10000);
}

// The light and German pictures show the screens that change most.
bool shootScreens(SonaroWindow& window, const QDir& out, const QString& suffix)
{
    QTabWidget* tabs = window.tabs();
    auto* panel = qobject_cast<SelcallScreen*>(tabs->widget(1));
    const char* names[] = {"keypad", "zvei", "codes", "listen", "settings"};
    const std::vector<int> shown = suffix.isEmpty() ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{0, 1, 4};
    for (const int index : shown) {
        tabs->setCurrentIndex(index);
        QTest::qWait(50);
        if (index == 1) {
            for (const int tag : {0, 1, 2})
                panel->digitClicked(panel->digitKeys()[tag]);
        }
        if (!save(shoot(window), out, QString::fromLatin1(names[index]) + suffix))
            return false;
    }
    if (!suffix.isEmpty())
        return true;
    // The version's message box, over the settings it is opened from.
    QTest::mouseClick(tabs->widget(4)->findChild<QAbstractButton*>(QStringLiteral("versionButton")), Qt::LeftButton);
    const bool saved = save(shoot(window), out, QStringLiteral("info"));
    if (auto* alert = window.findChild<QMessageBox*>())
        alert->close();
    return saved;
}

// Every screen, the window filling the screen it is on.
bool shootPhone(SonaroWindow& window, const QDir& out, const QString& suffix)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString shape = screen.width() > screen.height() ? QStringLiteral("landscape-") : QStringLiteral("phone-");
    QTabWidget* tabs = window.tabs();
    const char* names[] = {"keypad", "zvei", "codes", "listen", "settings"};
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        QTest::qWait(50);
        if (!save(shoot(window), out, shape + QString::fromLatin1(names[index]) + suffix))
            return false;
    }
    return true;
}

// A long number, a call in progress and the contact picker, on the keypad.
bool shootKeypad(SonaroWindow& window, ToneEngine& engine, const QDir& out)
{
    QTabWidget* tabs = window.tabs();
    auto* keypad = qobject_cast<KeypadScreen*>(tabs->widget(0));
    // A number longer than the display: drawn smaller, then its end after an ellipsis.
    tabs->setCurrentIndex(0);
    keypad->display()->setText(QStringLiteral("004930123456789,,12#0049301234567"));
    if (!save(shoot(window), out, QStringLiteral("keypad-long")))
        return false;
    // A call in progress: the key sounding lit, its character marked, the other keys dimmed.
    keypad->display()->setText(QStringLiteral("*3100#"));
    QTest::mouseClick(keypad->findChild<QAbstractButton*>(QStringLiteral("callKey")), Qt::LeftButton);
    QTest::qWait(50 + 2 * 110 + 35); // into the third tone
    if (!save(shoot(window), out, QStringLiteral("keypad-call")))
        return false;
    engine.waitForCalls();

    keypad->setContactPickerFactory(
        [](QWidget* parent) { return new ContactPicker(&madeUpPeople, QStringLiteral("made-up people"), parent); });
    keypad->openContactPicker();
    ContactPicker* picker = keypad->contactPicker();
    if (!picker || !QTest::qWaitFor([picker] { return picker->isLoaded(); }, 5000)) {
        std::fprintf(stderr, "sonaro-screenshots: the contact picker did not load\n");
        return false;
    }
    QTest::qWait(50);
    return save(picker->grab(), out, QStringLiteral("contacts"));
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: sonaro-screenshots OUTPUT_DIR [--light] [--german] [--phone]\n");
        return 2;
    }
    const bool light = arguments.contains(QStringLiteral("--light"));
    const bool german = arguments.contains(QStringLiteral("--german"));
    const bool phone = arguments.contains(QStringLiteral("--phone"));
    const QString suffix = light ? QStringLiteral("-light") : german ? QStringLiteral("-de") : QString();
    SilentOutput silence;
    QSettingsStore store;
    const std::shared_ptr<ToneEngine> engine = ToneEngine::create(silence, store);
    SonaroApplication application(argc, argv, engine);
    Theme::apply(application, light ? Theme::Scheme::Light : Theme::Scheme::Dark);
    Translations::install(application, german ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English));
    SonaroWindow window(*engine);
    engine->loadSettings();
    if (phone) {
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    }
    window.show();

    const QDir out(arguments.first());
    qobject_cast<KeypadScreen*>(window.tabs()->widget(0))->display()->setText(QStringLiteral("0049301234567"));
    QTemporaryDir codesFolder;
    auto* codes = qobject_cast<CodesScreen*>(window.tabs()->widget(2));
    const bool shot = fillCodes(*codes, codesFolder)
        && (phone ? shootPhone(window, out, german ? QStringLiteral("-de") : QString())
                  : shootScreens(window, out, suffix) && (!suffix.isEmpty() || shootKeypad(window, *engine, out)));
    return shot ? 0 : 1;
}
