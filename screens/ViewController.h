#pragma once

#include <QTimer>
#include <QWidget>

class QKeyEvent;
class SonaroAppDelegate;

// A screen of the tab bar. Its view is built in the constructor but "loads" (viewDidLoad)
// only when it is first shown, after the application has loaded its settings.
class ViewController : public QWidget {
    Q_OBJECT

public:
    // The platform's orientation values; portrait is 1.
    enum Orientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

    explicit ViewController(QWidget* parent = nullptr);

    // Every screen stays upright.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    bool isViewLoaded() const { return viewLoaded_; }

protected:
    // The key character of a hardware key, by key code: a release carries no text on some platforms.
    static QString keyCharacter(const QKeyEvent& event);

    virtual void viewDidLoad();
    // While the engine is busy the screen follows the sound: showSound() runs every frame of
    // the display, on the sound's clock, until the engine is idle again, and once more then.
    void followSound();
    virtual void showSound() {}
    // A tone sounds or a sequence runs (the busy flag is clear during a code's pauses).
    bool soundsNow() const;

    // A key held when the screen is hidden (another tab, the window gone) or the window loses
    // the keyboard stops its tone, as its release would: no tone ever sounds on unheld.
    virtual void releaseHeldKeys() {}
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The engine, fetched from the shared application when the view loads; not owned.
    SonaroAppDelegate* appDelegate = nullptr;

private:
    bool viewLoaded_ = false;
    QTimer soundFollower_;
};
