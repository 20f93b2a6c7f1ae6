#pragma once

#include "StoredSettings.h"

#include "Screen.h"

#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>

class ToneEngine;
class FloatSlider;
class QLabel;
class SettingsStore;
namespace Ui {
class SettingsScreen;
}

// The five engine settings, one slider each. A move takes effect at once; only a save
// reaches the user's store; the defaults come back with a reset. Below them, the sound device and
// radio, and whether each call is heard back: a choice stored as soon as it is made.
class SettingsScreen : public Screen {
    Q_OBJECT

public:
    static constexpr int kRows = StoredSettings::kCount;

    explicit SettingsScreen(ToneEngine& engine, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    void changeSetting(FloatSlider* sender);
    void resetToDefaults();
    void saveSettings();
    // The sound device and push-to-talk, in a dialog with a save of its own.
    void openRadioSettings();
    // Below the settings, scrolled with them.
    void addAtFoot(QWidget* part);

    // The monitor that hears what a device plays (empty for the default device); empty, with why,
    // where there is none. The sound system's own unless set; asked off the window's thread.
    using MonitorLookup = std::function<std::string(const std::string& device, std::string& why)>;
    void setMonitorLookup(MonitorLookup lookup) { lookup_ = std::move(lookup); }

signals:
    // The radio's settings were stored: the window connects the radio afresh.
    void radioSettingsChanged();
    // "Check each call" was turned on or off, and stored.
    void checkCallsChanged();

public:
    // By tag: sample rate, gain, DTMF step, ZVEI step, ZVEI repeat pause.
    FloatSlider* slider(int tag) const { return rows_[static_cast<size_t>(tag)].slider; }
    QLabel* label(int tag) const { return rows_[static_cast<size_t>(tag)].label; }
    QLabel* saveStatusLabel() const;

protected:
    void setUpOnFirstShow() override;

private:
    struct Row {
        FloatSlider* slider;
        QLabel* label;
    };

    static QString formatted(int tag, float value);
    void showValue(int tag);
    void applyToEngine(int tag, float value);
    void lookForMonitor();
    void showMonitor(int asked, bool found, const QString& why);
    void chooseCheckCalls(bool on);
    SettingsStore& store() const;

    std::unique_ptr<Ui::SettingsScreen> ui;
    std::array<Row, kRows> rows_;
    QTimer saveStatusTimer_;
    MonitorLookup lookup_;
    int monitorAsked_ = 0; // which lookup is the current one
};
