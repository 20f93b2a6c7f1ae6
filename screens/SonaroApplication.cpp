#include "SonaroApplication.h"

#include "SonaroAppDelegate.h"

#include <clocale>

SonaroApplication::SonaroApplication(int& argc, char** argv, std::shared_ptr<SonaroAppDelegate> delegate)
    : QApplication(argc, argv)
    , delegate_(std::move(delegate))
{
    // Qt took the user's locale for every category. C libraries that read and write numbers
    // expect LC_NUMERIC to be "C", and Hamlib restores it through a pointer that setlocale has
    // freed unless it was "C" already.
    std::setlocale(LC_NUMERIC, "C");
    // Returning from another window reloads the settings; nothing runs at deactivation.
    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate_->applicationDidBecomeActive();
    });
}

SonaroApplication::~SonaroApplication() = default;
