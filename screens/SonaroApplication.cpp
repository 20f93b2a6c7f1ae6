#include "SonaroApplication.h"

#include "ToneEngine.h"

#include <clocale>

SonaroApplication::SonaroApplication(int& argc, char** argv, std::shared_ptr<ToneEngine> engine)
    : QApplication(argc, argv)
    , engine_(std::move(engine))
{
    // Qt took the user's locale for every category. C libraries that read and write numbers
    // expect LC_NUMERIC to be "C", and Hamlib restores it through a pointer that setlocale has
    // freed unless it was "C" already.
    std::setlocale(LC_NUMERIC, "C");
    // Returning from another window reloads the settings; nothing runs at deactivation.
    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            engine_->loadSettings();
    });
}

SonaroApplication::~SonaroApplication() = default;
