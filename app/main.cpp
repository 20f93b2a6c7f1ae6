// sonaro: the windowed dialer.

#include "AudioOutput.h"
#include "QuitSignals.h"
#include "SonaroAppDelegate.h"
#include "SonaroApplication.h"
#include "SonaroWindow.h"
#include "Theme.h"

#include <QMetaObject>
#include <QTabWidget>

int main(int argc, char** argv)
{
    // A desktop session ends its programs with SIGTERM: leave as if the window were closed.
    QuitSignals::watch([](int) {
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const std::shared_ptr<SonaroAppDelegate> delegate = SonaroAppDelegate::create();
    int result;
    {
        SonaroApplication application(argc, argv, delegate);
        QApplication::setApplicationName(QStringLiteral("sonaro"));
        QApplication::setApplicationDisplayName(QStringLiteral("Sonaro"));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.sonaro.Sonaro"));
        Theme::apply(application);

        SonaroWindow window;
        delegate->setWindow(&window);
        delegate->setTabBarController(window.tabBarController());
        delegate->applicationDidFinishLaunchingWithOptions();
        window.show();
        window.activateWindow();
        result = application.exec();
        delegate->setWindow(nullptr);
        delegate->setTabBarController(nullptr);
    }
    // A sequence still playing ends at its step and fades out, before anything it uses is gone.
    delegate->shutdown();
    AudioOutput::shared().waitUntilSilent();
    return result;
}
