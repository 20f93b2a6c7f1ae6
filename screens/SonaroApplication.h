#pragma once

#include <QApplication>

#include <memory>

class SonaroAppDelegate;

// The shared application object. It owns the engine, its delegate, and tells it when the
// application becomes active.
class SonaroApplication : public QApplication {
    Q_OBJECT

public:
    SonaroApplication(int& argc, char** argv, std::shared_ptr<SonaroAppDelegate> delegate);
    ~SonaroApplication() override;

    static SonaroApplication* sharedApplication();
    SonaroAppDelegate* delegate() const { return delegate_.get(); }

private:
    std::shared_ptr<SonaroAppDelegate> delegate_;
};
