#pragma once

#include <QWidget>

#include <future>
#include <memory>
#include <vector>

class CallChecker;
class KeypadScreen;
class AboutPanel;
class ListenScreen;
class QTabWidget;
class CodesScreen;
class SettingsScreen;
class SoundDeviceOutput;
class ToneEngine;
class SelcallScreen;
struct CheckedCall;
namespace Ui {
class SonaroWindow;
}

// The main interface file's window: the screens in a tab bar, laid out upright or side by side as
// the window's shape asks. The engine it is handed goes to every screen; the window outlives none
// of its uses.
class SonaroWindow : public QWidget {
    Q_OBJECT

public:
    // The smallest a phone's shell may make it: 360 wide upright, 294 tall on its side.
    static constexpr QSize kSmallest{360, 294};
    // A phone's shape on a desktop.
    static constexpr QSize kFirstSize{420, 780};

    // The device is the one the engine plays on, which the window opens, names and watches;
    // nullptr where the engine plays elsewhere (a file, a test's recorder).
    explicit SonaroWindow(ToneEngine& engine, SoundDeviceOutput* device = nullptr, QWidget* parent = nullptr);
    ~SonaroWindow() override;

    QTabWidget* tabs() const;

    // Shows the window for the first time: a phone's shape where the screen has room for it with
    // a frame and a panel, and otherwise maximized, so that the shell fits it to what the screen
    // has free (a phone, a small panel beside a radio), which only the shell knows on Wayland.
    void showFirst();

    // Plays through the stored sound device and keys the stored push-to-talk, reached in the
    // background. What the link is doing while it is not ready is said on the window, and nothing
    // is sent until it is.
    void connectRadio();
    // Above the tabs until the radio is connected again; empty hides it.
    void showRadioMessage(const QString& text);
    QString radioMessage() const;

    // Says above the tabs when no sound device can be opened, and when the device went away
    // mid-sound (until sound plays again). The device is asked off the window's thread.
    void watchSound();
    void showSoundMessage(const QString& text);
    QString soundMessage() const;

    // A call heard back ("Check each call"): on the screen that asked for it, and in the call log.
    void showChecked(const CheckedCall& call);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addScreens();

    ToneEngine& engine_;
    SoundDeviceOutput* const device_;
    std::unique_ptr<Ui::SonaroWindow> ui;
    KeypadScreen* dtmfScreen_ = nullptr;
    SelcallScreen* zveiScreen_ = nullptr;
    CodesScreen* codesScreen_ = nullptr;
    ListenScreen* listenScreen_ = nullptr;
    SettingsScreen* settingsScreen_ = nullptr;
    AboutPanel* infoScreen_ = nullptr;
    std::vector<std::future<void>> retiring_; // earlier links, releasing their radios
    std::shared_ptr<CallChecker> checker_;
};
