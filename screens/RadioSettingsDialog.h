#pragma once

#include "RadioSettings.h"

#include <QDialog>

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
    // The devices as the sound system names them; the first entry always stands for its default.
    RadioSettingsDialog(const RadioSettings& settings, const std::vector<std::string>& devices, QWidget* parent = nullptr);
    ~RadioSettingsDialog() override;

    // What the dialog shows now. False, with a reason on the dialog, when the port does not fit.
    bool settings(RadioSettings& settings) const;

private:
    void fitFingers();
    void showKind();
    void trySave();

    std::unique_ptr<Ui::RadioSettingsDialog> ui;
    RadioSettings shown_;
    // The times as the boxes first showed them: a stored value they cannot show exactly is kept
    // unless the user changes it.
    double shownDelay_ = 0;
    double shownTail_ = 0;
    int shownLimit_ = 0;
};
