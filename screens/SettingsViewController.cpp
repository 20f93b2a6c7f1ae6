#include "SettingsViewController.h"

#include "ui_SettingsViewController.h"

#include "FloatSlider.h"
#include "Log.h"
#include "Look.h"
#include "RadioSettings.h"
#include "RadioSettingsDialog.h"
#include "SdlAudioDevice.h"
#include "SonaroAppDelegate.h"
#include "StoredSettings.h"
#include "UserDefaults.h"


#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct RowSpec {
    const char* format; // of the label, from the slider's value
    float minimum;
    float maximum;
    const char* key; // in the user's store; the sample rate is stored as an integer
    float reset;
};

template <typename T>
constexpr RowSpec row(const char* format, const StoredSetting<T>& setting)
{
    return {format, float(setting.minimum), float(setting.maximum), setting.key, float(setting.defaultValue)};
}

// The ranges are the stored settings' own: what the engine loads always fits a slider.
constexpr RowSpec kRowSpecs[SettingsViewController::kRows] = {
    row(QT_TRANSLATE_NOOP("SettingsViewController", "%.0f Hz"), StoredSettings::samplerate),
    row("%.1f", StoredSettings::gain),
    row(QT_TRANSLATE_NOOP("SettingsViewController", "%.2f sec"), StoredSettings::dtmfTonePause),
    row(QT_TRANSLATE_NOOP("SettingsViewController", "%.2f sec"), StoredSettings::zveiTonePause),
    row(QT_TRANSLATE_NOOP("SettingsViewController", "%.1f sec"), StoredSettings::zveiRepeatPause),
};

int32_t wholeHertz(float value)
{
    return static_cast<int32_t>(value); // truncates toward zero, as the engine and the store take it
}

} // namespace

SettingsViewController::SettingsViewController(QWidget* parent)
    : ViewController(parent)
    , ui(std::make_unique<Ui::SettingsViewController>())
{
    ui->setupUi(this);
    rows_ = {Row{ui->samplerateSlider, ui->samplerateLabel}, Row{ui->gainSlider, ui->gainLabel},
             Row{ui->dtmfTonePauseSlider, ui->dtmfTonePauseLabel}, Row{ui->zveiTonePauseSlider, ui->zveiTonePauseLabel},
             Row{ui->zveiRepeatPauseSlider, ui->zveiRepeatPauseLabel}};
    for (int tag = 0; tag < kRows; ++tag) {
        FloatSlider* slider = rows_[static_cast<size_t>(tag)].slider;
        slider->setRange(kRowSpecs[tag].minimum, kRowSpecs[tag].maximum);
        connect(slider, &FloatSlider::valueMoved, this, [this, slider] { changeSetting(slider); });
    }
    connect(ui->resetButton, &QAbstractButton::clicked, this, &SettingsViewController::resetToDefaults);
    connect(ui->saveButton, &QAbstractButton::clicked, this, &SettingsViewController::saveSettings);
    connect(ui->radioButton, &QAbstractButton::clicked, this, &SettingsViewController::openRadioSettings);
    // The word on a save stays a few seconds.
    saveStatusTimer_.setSingleShot(true);
    saveStatusTimer_.setInterval(4000);
    connect(&saveStatusTimer_, &QTimer::timeout, ui->saveStatusLabel, &QLabel::clear);
}

QLabel* SettingsViewController::saveStatusLabel() const
{
    return ui->saveStatusLabel;
}

SettingsViewController::~SettingsViewController() = default;

// The sliders show the engine's values of this moment: the settings the first activation loaded.
void SettingsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const float values[kRows] = {static_cast<float>(appDelegate->samplerate()), appDelegate->gainVal(),
                                 appDelegate->dtmfTonePauseInterval(), appDelegate->zveiTonePauseInterval(),
                                 appDelegate->zveiRepeatPauseInterval()};
    for (int tag = 0; tag < kRows; ++tag)
        slider(tag)->setValue(values[tag]);
    // The label tells what the engine uses, also a negative value that no slider can show.
    for (int tag = 0; tag < kRows; ++tag)
        label(tag)->setText(formatted(tag, values[tag]));
}

// printf's own rounding, as the platform formats: 0.25 shows as "0.2". The sample rate also says
// what it does: every tone is played at 44100 Hz, so at any other rate it sounds off pitch by the
// ratio 44100 : rate, and DTMF may stop decoding.
QString SettingsViewController::formatted(int tag, float value)
{
    char text[64];
    const QByteArray format = tr(kRowSpecs[tag].format).toUtf8();
    std::snprintf(text, sizeof text, format.constData(), static_cast<double>(value));
    QString shown = QString::fromUtf8(text);
    const int32_t rate = wholeHertz(value);
    if (tag == 0 && rate > 0 && rate != StoredSettings::samplerate.defaultValue) {
        const long percent = std::lround((44100.0 / rate - 1.0) * 100.0);
        shown += tr(" · tones %1%2 %").arg(percent < 0 ? QStringLiteral("\u2212") : QStringLiteral("+")).arg(std::labs(percent));
    }
    return shown;
}

void SettingsViewController::showValue(int tag)
{
    label(tag)->setText(formatted(tag, slider(tag)->value()));
}

void SettingsViewController::applyToEngine(int tag, float value)
{
    switch (tag) {
    case 0:
        appDelegate->setSamplerate(wholeHertz(value));
        break;
    case 1:
        appDelegate->setGainVal(value);
        break;
    case 2:
        appDelegate->setDtmfTonePauseInterval(value);
        break;
    case 3:
        appDelegate->setZveiTonePauseInterval(value);
        break;
    case 4:
        appDelegate->setZveiRepeatPauseInterval(value);
        break;
    }
}

void SettingsViewController::changeSetting(FloatSlider* sender)
{
    const int tag = sender->property("tag").toInt();
    const float value = sender->value();
    Log::line("DEBUG: changeSetting, sender: %d, value: %f", tag, static_cast<double>(value));
    if (static_cast<unsigned>(tag) >= kRows)
        return;
    applyToEngine(tag, value);
    label(tag)->setText(formatted(tag, value));
}

void SettingsViewController::resetToDefaults()
{
    for (int tag = 0; tag < kRows; ++tag)
        slider(tag)->setValue(kRowSpecs[tag].reset);
    for (int tag = 0; tag < kRows; ++tag)
        showValue(tag);
    for (int tag = 0; tag < kRows; ++tag)
        applyToEngine(tag, slider(tag)->value());
}

// All five together or none: a crash never leaves half a save. The screen says which it was.
void SettingsViewController::saveSettings()
{
    UserDefaults* store = appDelegate->defaults();
    store->setIntegerForKey(wholeHertz(slider(0)->value()), kRowSpecs[0].key);
    for (int tag = 1; tag < kRows; ++tag)
        store->setFloatForKey(slider(tag)->value(), kRowSpecs[tag].key);
    const bool saved = store->synchronize();
    ui->saveStatusLabel->setText(saved ? tr("Saved.") : tr("Could not save the settings; the ones saved before stay."));
    Look::set(ui->saveStatusLabel, "failed", !saved);
    saveStatusTimer_.start();
}

void SettingsViewController::openRadioSettings()
{
    UserDefaults* store = appDelegate->defaults();
    std::string unavailable;
    RadioSettingsDialog dialog(RadioSettings::load(*store), SdlAudioDevice::outputDevices(unavailable), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RadioSettings chosen;
    if (!dialog.settings(chosen))
        return;
    chosen.save(*store);
    const bool saved = store->synchronize();
    ui->saveStatusLabel->setText(saved ? tr("Saved.") : tr("Could not save the settings; the ones saved before stay."));
    Look::set(ui->saveStatusLabel, "failed", !saved);
    saveStatusTimer_.start();
    emit radioSettingsChanged();
}
