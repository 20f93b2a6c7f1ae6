#pragma once

#include "StoredSettings.h"

#include "ViewController.h"

#include <QTimer>

#include <array>
#include <memory>

class SonaroAppDelegate;
class FloatSlider;
class QLabel;
namespace Ui {
class SettingsViewController;
}

// The five engine settings, one slider each. A move takes effect at once; only a save
// reaches the user's store; the defaults come back with a reset.
class SettingsViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int kRows = StoredSettings::kCount;

    explicit SettingsViewController(SonaroAppDelegate& engine, QWidget* parent = nullptr);
    ~SettingsViewController() override;

    void changeSetting(FloatSlider* sender);
    void resetToDefaults();
    void saveSettings();
    // The sound device and push-to-talk, in a dialog with a save of its own.
    void openRadioSettings();
    // Below the settings, scrolled with them.
    void addAtFoot(QWidget* part);

signals:
    // The radio's settings were stored: the window connects the radio afresh.
    void radioSettingsChanged();

public:
    // By tag: sample rate, gain, DTMF step, ZVEI step, ZVEI repeat pause.
    FloatSlider* slider(int tag) const { return rows_[static_cast<size_t>(tag)].slider; }
    QLabel* label(int tag) const { return rows_[static_cast<size_t>(tag)].label; }
    QLabel* saveStatusLabel() const;

protected:
    void viewDidLoad() override;

private:
    struct Row {
        FloatSlider* slider;
        QLabel* label;
    };

    static QString formatted(int tag, float value);
    void showValue(int tag);
    void applyToEngine(int tag, float value);

    std::unique_ptr<Ui::SettingsViewController> ui;
    std::array<Row, kRows> rows_;
    QTimer saveStatusTimer_;
};
