// sonaro: the windowed dialer.

#include "SonaroAppDelegate.h"
#include "SonaroApplication.h"
#include "SonaroWindow.h"
#include "Theme.h"

#include <QTabWidget>

int main(int argc, char** argv)
{
    const std::shared_ptr<SonaroAppDelegate> delegate = SonaroAppDelegate::create();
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
    return application.exec();
}
