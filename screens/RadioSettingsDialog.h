#pragma once

#include "RadioSettings.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class RadioSettingsDialog;
}

// Where the sound goes and how the transmitter is keyed. Its own save writes them to the store.
class RadioSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // The monitor that hears what a device plays (empty for the default device); empty, with why,
    // where there is none. Asked off the window's thread.
    using MonitorLookup = std::function<std::string(const std::string& device, std::string& why)>;

    // The devices as the sound system names them; the first entry always stands for its default.
    RadioSettingsDialog(const RadioSettings& settings, const std::vector<std::string>& devices, QWidget* parent = nullptr,
                        MonitorLookup lookup = {});
    ~RadioSettingsDialog() override;

    // What the dialog shows now. False, with a reason on the dialog, when the port does not fit.
    bool settings(RadioSettings& settings) const;

private:
    void fitFingers();
    void showKind();
    void trySave();
    void lookForMonitor();
    void showMonitor(int asked, bool found, const QString& why);

    std::unique_ptr<Ui::RadioSettingsDialog> ui;
    RadioSettings shown_;
    // The times as the boxes first showed them: a stored value they cannot show exactly is kept
    // unless the user changes it.
    double shownDelay_ = 0;
    double shownTail_ = 0;
    int shownLimit_ = 0;
    MonitorLookup lookup_;
    int monitorAsked_ = 0; // which lookup is the current one
    bool wantedCheck_ = true; // the check's box as last ticked, for a device that has a monitor
};
