#pragma once

#include <QApplication>

#include <memory>

class ToneEngine;

// The application object. It keeps the engine alive for as long as it runs and
// tells it when the application becomes active; the screens are handed the engine, never look here.
class SonaroApplication : public QApplication {
    Q_OBJECT

public:
    SonaroApplication(int& argc, char** argv, std::shared_ptr<ToneEngine> engine);
    ~SonaroApplication() override;

private:
    std::shared_ptr<ToneEngine> engine_;
};
