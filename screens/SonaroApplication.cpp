#include "SonaroApplication.h"

#include "SonaroAppDelegate.h"

SonaroApplication::SonaroApplication(int& argc, char** argv, std::shared_ptr<SonaroAppDelegate> delegate)
    : QApplication(argc, argv)
    , delegate_(std::move(delegate))
{
    // Returning from another window reloads the settings; nothing runs at deactivation.
    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate_->applicationDidBecomeActive();
    });
}

SonaroApplication::~SonaroApplication() = default;

SonaroApplication* SonaroApplication::sharedApplication()
{
    return qobject_cast<SonaroApplication*>(QCoreApplication::instance());
}
