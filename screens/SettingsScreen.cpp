#include "SettingsScreen.h"

#include "ui_SettingsScreen.h"

#include "FitRow.h"
#include "FloatSlider.h"
#include "Log.h"
#include "Look.h"
#include "RadioSettings.h"
#include "RadioSettingsDialog.h"
#include "SdlAudioDevice.h"
#include "SdlCaptureDevice.h"
#include "ToneEngine.h"
#include "StoredSettings.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QPointer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

const StoredSetting& setting(int tag)
{
    return StoredSettings::at(static_cast<StoredSettings::Index>(tag));
}

int32_t wholeHertz(float value)
{
    return static_cast<int32_t>(value); // truncates toward zero, as the engine and the store take it
}

} // namespace

SettingsScreen::SettingsScreen(ToneEngine& engine, QWidget* parent)
    : Screen(engine, parent)
    , ui(std::make_unique<Ui::SettingsScreen>())
{
    ui->setupUi(this);
    FitRow::adopt(ui->buttonRow)->setSpacing(ui->pageLayout->spacing());
    rows_ = {Row{ui->samplerateSlider, ui->samplerateLabel}, Row{ui->gainSlider, ui->gainLabel},
             Row{ui->dtmfTonePauseSlider, ui->dtmfTonePauseLabel}, Row{ui->zveiTonePauseSlider, ui->zveiTonePauseLabel},
             Row{ui->zveiRepeatPauseSlider, ui->zveiRepeatPauseLabel}};
    for (int tag = 0; tag < kRows; ++tag) {
        FloatSlider* slider = rows_[static_cast<size_t>(tag)].slider;
        // The ranges are the stored settings' own: what the engine loads always fits a slider.
        slider->setRange(setting(tag).minimum, setting(tag).maximum);
        connect(slider, &FloatSlider::valueMoved, this, [this, slider] { changeSetting(slider); });
    }
    connect(ui->resetButton, &QAbstractButton::clicked, this, &SettingsScreen::resetToDefaults);
    connect(ui->saveButton, &QAbstractButton::clicked, this, &SettingsScreen::saveSettings);
    connect(ui->radioButton, &QAbstractButton::clicked, this, &SettingsScreen::openRadioSettings);
    connect(ui->checkCallsBox, &QAbstractButton::clicked, this, &SettingsScreen::chooseCheckCalls);
    ui->checkCallsBox->setEnabled(false);
    // The word on a save stays a few seconds.
    saveStatusTimer_.setSingleShot(true);
    saveStatusTimer_.setInterval(4000);
    connect(&saveStatusTimer_, &QTimer::timeout, ui->saveStatusLabel, &QLabel::clear);
}

QLabel* SettingsScreen::saveStatusLabel() const
{
    return ui->saveStatusLabel;
}

SettingsScreen::~SettingsScreen() = default;

// The sliders show the engine's values of this moment: the settings the first activation loaded.
void SettingsScreen::setUpOnFirstShow()
{
    Screen::setUpOnFirstShow();
    lookForMonitor();
    for (int tag = 0; tag < kRows; ++tag) {
        const float value = setting(tag).get(*engine_);
        slider(tag)->setValue(value);
        // The label tells what the engine uses, also a negative value that no slider can show.
        label(tag)->setText(formatted(tag, value));
    }
}

// printf's own rounding, as the platform formats: 0.25 shows as "0.2". The sample rate also says
// what it does: every tone is played at 44100 Hz, so at any other rate it sounds off pitch by the
// ratio 44100 : rate, and DTMF may stop decoding.
QString SettingsScreen::formatted(int tag, float value)
{
    char text[64];
    const QByteArray format = tr(setting(tag).sliderFormat).toUtf8();
    std::snprintf(text, sizeof text, format.constData(), static_cast<double>(value));
    QString shown = QString::fromUtf8(text);
    const int32_t rate = wholeHertz(value);
    if (tag == StoredSettings::kSamplerate && rate > 0 && rate != setting(tag).defaultValue) {
        const long percent = std::lround((44100.0 / rate - 1.0) * 100.0);
        shown += tr(" · tones %1%2 %").arg(percent < 0 ? QStringLiteral("\u2212") : QStringLiteral("+")).arg(std::labs(percent));
    }
    return shown;
}

void SettingsScreen::showValue(int tag)
{
    label(tag)->setText(formatted(tag, slider(tag)->value()));
}

void SettingsScreen::applyToEngine(int tag, float value)
{
    setting(tag).set(*engine_, value);
}

void SettingsScreen::changeSetting(FloatSlider* sender)
{
    const int tag = sender->property("tag").toInt();
    const float value = sender->value();
    Log::line("DEBUG: changeSetting, sender: %d, value: %f", tag, static_cast<double>(value));
    if (static_cast<unsigned>(tag) >= kRows)
        return;
    applyToEngine(tag, value);
    label(tag)->setText(formatted(tag, value));
}

void SettingsScreen::resetToDefaults()
{
    for (int tag = 0; tag < kRows; ++tag)
        slider(tag)->setValue(setting(tag).defaultValue);
    for (int tag = 0; tag < kRows; ++tag)
        showValue(tag);
    for (int tag = 0; tag < kRows; ++tag)
        applyToEngine(tag, slider(tag)->value());
}

// All five together or none: a crash never leaves half a save. The screen says which it was.
void SettingsScreen::saveSettings()
{
    SettingsStore& store = engine_->settingsStore();
    for (int tag = 0; tag < kRows; ++tag)
        StoredSettings::store(store, setting(tag), slider(tag)->value());
    const bool saved = store.sync();
    ui->saveStatusLabel->setText(saved ? tr("Saved.") : tr("Could not save the settings; the ones saved before stay."));
    Look::set(ui->saveStatusLabel, "failed", !saved);
    saveStatusTimer_.start();
}

void SettingsScreen::addAtFoot(QWidget* part)
{
    ui->pageLayout->addWidget(part);
}

void SettingsScreen::openRadioSettings()
{
    SettingsStore& store = engine_->settingsStore();
    std::string unavailable;
    RadioSettingsDialog dialog(RadioSettings::load(store), SdlAudioDevice::outputDevices(unavailable), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RadioSettings chosen;
    if (!dialog.settings(chosen))
        return;
    chosen.save(store);
    const bool saved = store.sync();
    ui->saveStatusLabel->setText(saved ? tr("Saved.") : tr("Could not save the settings; the ones saved before stay."));
    Look::set(ui->saveStatusLabel, "failed", !saved);
    saveStatusTimer_.start();
    emit radioSettingsChanged();
    lookForMonitor();
}

SettingsStore& SettingsScreen::store() const
{
    return engine_->settingsStore();
}

// Whether the chosen device can be heard back is asked away from the window: a sound server may be
// slow to answer. Until it has, and where it cannot be, the box cannot be ticked.
void SettingsScreen::lookForMonitor()
{
    const int asked = ++monitorAsked_;
    const std::string device = RadioSettings::load(store()).outputDevice;
    ui->checkCallsBox->setEnabled(false);
    ui->checkCallsNote->setText(tr("Looking for the sound device's monitor…"));
    Look::set(ui->checkCallsNote, "failed", false);
    QPointer<SettingsScreen> self(this);
    std::thread([self, asked, device, lookup = lookup_ ? lookup_ : MonitorLookup(&SdlCaptureDevice::monitorOf)] {
        std::string why;
        const bool found = !lookup(device, why).empty();
        QMetaObject::invokeMethod(qApp, [self, asked, found, why = QString::fromStdString(why)] {
            if (self)
                self->showMonitor(asked, found, why);
        }, Qt::QueuedConnection);
    }).detach();
}

void SettingsScreen::showMonitor(int asked, bool found, const QString& why)
{
    if (asked != monitorAsked_)
        return; // another device was chosen since
    ui->checkCallsBox->setEnabled(found);
    ui->checkCallsBox->setChecked(found && RadioSettings::load(store()).checkEachCall);
    ui->checkCallsNote->setText(found ? tr("Each call is heard back from the sound device's monitor, and the display "
                                           "says whether it went out as dialled.")
                                      : tr("Unavailable: %1.").arg(why));
    Look::set(ui->checkCallsNote, "failed", !found);
}

void SettingsScreen::chooseCheckCalls(bool on)
{
    // This one setting alone: the others stay as stored, also one that cannot be read.
    SettingsStore& store = this->store();
    store.setStringValue(RadioSettings::kCheckEachCallKey, on ? "on" : "off");
    const bool saved = store.sync();
    ui->saveStatusLabel->setText(saved ? tr("Saved.") : tr("Could not save the settings; the ones saved before stay."));
    Look::set(ui->saveStatusLabel, "failed", !saved);
    saveStatusTimer_.start();
    emit checkCallsChanged();
}
