// sonaro-screenshots: pictures of the four screens for the README, made headless from the real
// window. Usage: sonaro-screenshots OUTPUT_DIR

#include "AudioOutput.h"
#include "DTMFViewController.h"
#include "PeoplePicker.h"
#include "SonaroAppDelegate.h"
#include "SonaroApplication.h"
#include "SonaroWindow.h"
#include "Theme.h"
#include "ZVEIViewController.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {

// Nowhere to play to: the pictures need no sound.
class SilentOutput final : public AudioOutput {
public:
    bool isAvailable() override { return false; }
    std::unique_ptr<AudioPlayer> initWithData(const uint8_t*, size_t, std::string&) override { return nullptr; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sonaro-screenshots OUTPUT_DIR\n");
        return 2;
    }
    SilentOutput silence;
    AudioOutput::setShared(&silence);
    const std::shared_ptr<SonaroAppDelegate> delegate = SonaroAppDelegate::create();
    SonaroApplication application(argc, argv, delegate);
    Theme::apply(application);
    SonaroWindow window;
    delegate->setWindow(&window);
    delegate->setTabBarController(window.tabBarController());
    delegate->applicationDidFinishLaunchingWithOptions();
    delegate->applicationDidBecomeActive();
    window.show();

    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTabWidget* tabs = window.tabBarController();
    const char* names[] = {"keypad", "zvei", "settings", "info"};
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        QTest::qWait(50);
        if (auto* keypad = qobject_cast<DTMFViewController*>(tabs->currentWidget()); keypad && keypad->numbersLabel()->text().isEmpty())
            keypad->numbersLabel()->setText(QStringLiteral("0049301234567"));
        if (auto* panel = qobject_cast<ZVEIViewController*>(tabs->currentWidget())) {
            for (const int tag : {0, 1, 2})
                panel->numberPress(panel->digitKeys()[tag]);
        }
        QTest::qWait(50);
        QPixmap shot = window.grab();
        // The information screen with its alert open, painted where it shows over the window.
        if (QWidget* info = tabs->currentWidget(); index == tabs->count() - 1) {
            QTest::mouseClick(info->findChild<QAbstractButton*>(QStringLiteral("versionButton")), Qt::LeftButton);
            QTest::qWait(50);
            if (auto* alert = info->findChild<QMessageBox*>()) {
                QPainter painter(&shot);
                painter.drawPixmap(alert->geometry().topLeft() - window.geometry().topLeft(), alert->grab());
                alert->close();
            }
        }
        const QString file = out.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(names[index])));
        if (!shot.save(file)) {
            std::fprintf(stderr, "sonaro-screenshots: cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }

    // The contact picker over the keypad, with a few made-up people.
    tabs->setCurrentIndex(0);
    auto* keypad = qobject_cast<DTMFViewController*>(tabs->widget(0));
    keypad->setPeoplePickerFactory([](QWidget* parent) {
        auto people = [](ContactLoading&) {
            const auto card = [](const char* name, const char* number, const char* label) {
                return ContactCard{QString::fromUtf8(name), {{QString::fromUtf8(number), QString::fromUtf8(label)}}};
            };
            return std::vector<ContactCard>{card("Anna Schmidt", "+49 171 2345678", "Mobile"),
                                            card("Leitstelle Nord", "+49 (30) 123-45", "Work"),
                                            card("Funkgruppe Süd", "+49 40 998877", "Home"),
                                            card("Wache 2", "*31#0301234", "Main")};
        };
        return new PeoplePicker(people, QStringLiteral("made-up people"), parent);
    });
    keypad->openPeoplePicker();
    PeoplePicker* picker = keypad->peoplePicker();
    if (!picker || !QTest::qWaitFor([picker] { return picker->isLoaded(); }, 5000)) {
        std::fprintf(stderr, "sonaro-screenshots: the contact picker did not load\n");
        return 1;
    }
    QTest::qWait(50);
    const QString file = out.filePath(QStringLiteral("contacts.png"));
    if (!picker->grab().save(file)) {
        std::fprintf(stderr, "sonaro-screenshots: cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    AudioOutput::setShared(nullptr);
    return 0;
}
