// sonaro: the windowed dialer.

#include "BundleInfo.h"
#include "QSettingsStore.h"
#include "SoundDeviceOutput.h"
#include "QuitSignals.h"
#include "ToneEngine.h"
#include "SonaroApplication.h"
#include "SonaroWindow.h"
#include "Theme.h"
#include "Translations.h"
#include "WindowLife.h"

#include <QCommandLineParser>
#include <QMetaObject>

#include <cstdio>
#include <optional>

namespace {

void describe(QCommandLineParser& options)
{
    QCoreApplication::setApplicationName(QStringLiteral("sonaro"));
    QCoreApplication::setApplicationVersion(QString::fromStdString(BundleInfo::version()));
    options.setApplicationDescription(QStringLiteral("Tone dialer for DTMF, five-tone selective calls and call tones"));
    options.addHelpOption();
    options.addVersionOption();
}

// --help and --version answer without a display, as sonaro-cli does.
bool asksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h" || argument == "--help-all" || argument == "--version" || argument == "-v")
            return true;
    }
    return false;
}

// What is left of the command line once Qt took its own options: nothing is expected. A usage
// error is one line and exit status 2.
std::optional<int> takeCommandLine(const QCoreApplication& application)
{
    QCommandLineParser options;
    describe(options);
    if (!options.parse(application.arguments()) || !options.positionalArguments().isEmpty()) {
        const QString error = options.errorText().isEmpty()
            ? QStringLiteral("Unexpected argument '%1'").arg(options.positionalArguments().value(0))
            : options.errorText();
        std::fprintf(stderr, "sonaro: %s (see sonaro --help)\n", qPrintable(error));
        return 2;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication application(argc, argv);
        QCommandLineParser options;
        describe(options);
        options.process(application); // prints and ends the program
        return 0;
    }
    // A desktop session ends its programs with SIGTERM: leave as if the window were closed.
    QuitSignals::watch([](int) {
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    // The user's settings and the sound device, which the engine and the screens use: they outlive both.
    QSettingsStore store;
    SoundDeviceOutput sound;
    const std::shared_ptr<ToneEngine> engine = ToneEngine::create(sound, store);
    int result;
    {
        SonaroApplication application(argc, argv, engine);
        QApplication::setApplicationName(QStringLiteral("sonaro"));
        QApplication::setApplicationDisplayName(QStringLiteral("Sonaro"));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.sonaro.sonaro"));
        // Qt's own options (-platform, -style, …) were taken by the application already.
        if (const std::optional<int> status = takeCommandLine(application))
            return *status;
        Theme::apply(application);
        Translations::install(application);

        SonaroWindow window(*engine, &sound);
        WindowLife::begin(window);
        result = application.exec();
    }
    WindowLife::end(*engine);
    return result;
}
