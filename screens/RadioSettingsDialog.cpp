#include "RadioSettingsDialog.h"

#include "ui_RadioSettingsDialog.h"

#include "Touch.h"

#include <QPushButton>

namespace {

struct KindRow {
    PttConfig::Kind kind;
    const char* caption;
    const char* portHint;
};

constexpr KindRow kKinds[] = {
    {PttConfig::Kind::None, QT_TRANSLATE_NOOP("RadioSettingsDialog", "None"), ""},
    {PttConfig::Kind::Rig, QT_TRANSLATE_NOOP("RadioSettingsDialog", "Rig command (CAT)"), "/dev/ttyUSB0"},
    {PttConfig::Kind::Rts, QT_TRANSLATE_NOOP("RadioSettingsDialog", "Serial RTS line"), "/dev/ttyUSB0"},
    {PttConfig::Kind::Dtr, QT_TRANSLATE_NOOP("RadioSettingsDialog", "Serial DTR line"), "/dev/ttyUSB0"},
    {PttConfig::Kind::Cm108, QT_TRANSLATE_NOOP("RadioSettingsDialog", "CM108 sound interface"), "/dev/hidraw0"},
    {PttConfig::Kind::Gpio, QT_TRANSLATE_NOOP("RadioSettingsDialog", "GPIO pin"), "17"},
    {PttConfig::Kind::Rigctld, QT_TRANSLATE_NOOP("RadioSettingsDialog", "rigctld on the network"), "127.0.0.1:4532"},
    {PttConfig::Kind::Vox, QT_TRANSLATE_NOOP("RadioSettingsDialog", "VOX with a lead-in tone"), "0.3:1"},
};

// The row of a stored setting that cannot be read: shown as it is, kept unless another is chosen.
constexpr int kUnreadable = -1;

const KindRow* rowFor(int kind)
{
    for (const KindRow& row : kKinds) {
        if (static_cast<int>(row.kind) == kind)
            return &row;
    }
    return nullptr;
}

} // namespace

RadioSettingsDialog::RadioSettingsDialog(const RadioSettings& settings, const std::vector<std::string>& devices, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::RadioSettingsDialog>())
    , shown_(settings)
{
    ui->setupUi(this);
    ui->deviceBox->addItem(tr("System default"), QString());
    for (const std::string& device : devices)
        ui->deviceBox->addItem(QString::fromStdString(device), QString::fromStdString(device));
    const QString chosen = QString::fromStdString(settings.outputDevice);
    if (!chosen.isEmpty() && ui->deviceBox->findData(chosen) < 0)
        ui->deviceBox->addItem(tr("%1 (not connected)").arg(chosen), chosen); // kept, not lost
    ui->deviceBox->setCurrentIndex(std::max(0, ui->deviceBox->findData(chosen)));

    if (!settings.pushToTalkProblem.empty())
        ui->pttKindBox->addItem(tr("Cannot be read: %1").arg(QString::fromStdString(settings.pushToTalkText)), kUnreadable);
    for (const KindRow& row : kKinds)
        ui->pttKindBox->addItem(tr(row.caption), static_cast<int>(row.kind));
    const int kind = settings.pushToTalkProblem.empty() ? static_cast<int>(settings.ptt.kind) : kUnreadable;
    ui->pttKindBox->setCurrentIndex(std::max(0, ui->pttKindBox->findData(kind)));
    if (settings.ptt.rigModel > 0)
        ui->rigModelBox->setValue(settings.ptt.rigModel);
    ui->portEdit->setText(QString::fromStdString(settings.ptt.port));
    ui->delayBox->setValue(settings.timing.delay);
    ui->tailBox->setValue(settings.timing.tail);
    ui->limitBox->setValue(static_cast<int>(settings.timing.limit));
    shownDelay_ = ui->delayBox->value();
    shownTail_ = ui->tailBox->value();
    shownLimit_ = ui->limitBox->value();
    showKind();

    fitFingers();
    connect(ui->pttKindBox, &QComboBox::currentIndexChanged, this, &RadioSettingsDialog::showKind);
    connect(ui->buttons, &QDialogButtonBox::accepted, this, &RadioSettingsDialog::trySave);
    connect(ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

RadioSettingsDialog::~RadioSettingsDialog() = default;

// A phone's width: labels above their fields where both do not fit side by side, device names
// that do not widen the dialog, and numbers typed rather than stepped with buttons too small to hit.
void RadioSettingsDialog::fitFingers()
{
    ui->form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    if (Touch::isPhoneScreen(this)) {
        ui->form->setRowWrapPolicy(QFormLayout::WrapAllRows);
        ui->pttKindBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    ui->deviceBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui->deviceBox->setMinimumContentsLength(12);
    ui->deviceBox->setProperty("systemNames", true);
    for (QAbstractSpinBox* box : findChildren<QAbstractSpinBox*>())
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ui->problemLabel->setWordWrap(true);
    Touch::prepare(this);
    Touch::fitToScreen(this);
}

// Only what the chosen kind needs is shown.
void RadioSettingsDialog::showKind()
{
    const KindRow* chosen = rowFor(ui->pttKindBox->currentData().toInt());
    const KindRow& row = chosen ? *chosen : kKinds[0];
    const bool keys = chosen && row.kind != PttConfig::Kind::None;
    ui->rigModelTitle->setVisible(row.kind == PttConfig::Kind::Rig);
    ui->rigModelBox->setVisible(row.kind == PttConfig::Kind::Rig);
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->portTitle, ui->portEdit, ui->tailTitle, ui->tailBox, ui->limitTitle, ui->limitBox})
        widget->setVisible(keys);
    // The lead-in takes the place of the delay.
    ui->delayTitle->setVisible(keys && row.kind != PttConfig::Kind::Vox);
    ui->delayBox->setVisible(keys && row.kind != PttConfig::Kind::Vox);
    ui->portTitle->setText(row.kind == PttConfig::Kind::Gpio      ? tr("Pin")
                               : row.kind == PttConfig::Kind::Rigctld ? tr("Host:port")
                               : row.kind == PttConfig::Kind::Vox     ? tr("Lead-in (seconds:level)")
                                                                      : tr("Port"));
    ui->portEdit->setPlaceholderText(QString::fromLatin1(row.portHint));
    if (chosen)
        ui->problemLabel->clear();
    else
        ui->problemLabel->setText(tr("Nothing is sent while %1. Choose how the radio is keyed.")
                                      .arg(QString::fromStdString(shown_.pushToTalkProblem)));
}

bool RadioSettingsDialog::settings(RadioSettings& settings) const
{
    settings = shown_;
    settings.outputDevice = ui->deviceBox->currentData().toString().toStdString();
    // Both kept as they stand, the stored value and the times can be looked at and left alone.
    settings.timing.delay = ui->delayBox->value() == shownDelay_ ? shown_.timing.delay : ui->delayBox->value();
    settings.timing.tail = ui->tailBox->value() == shownTail_ ? shown_.timing.tail : ui->tailBox->value();
    settings.timing.limit = ui->limitBox->value() == shownLimit_ ? shown_.timing.limit : ui->limitBox->value();
    const KindRow* chosen = rowFor(ui->pttKindBox->currentData().toInt());
    if (!chosen)
        return true;
    const KindRow& row = *chosen;
    settings.pushToTalkText.clear();
    settings.pushToTalkProblem.clear();
    PttConfig ptt;
    ptt.kind = row.kind;
    if (row.kind != PttConfig::Kind::None) {
        // Through the one parser, so that the window stores nothing the command line would refuse.
        const std::string field = ui->portEdit->text().trimmed().toStdString();
        const std::string prefix = PttConfig{row.kind, ui->rigModelBox->value(), {}}.text();
        const std::string text = row.kind != PttConfig::Kind::Vox ? prefix + field : field.empty() ? prefix : prefix + ":" + field;
        std::string error;
        const std::optional<PttConfig> parsed = PttConfig::parse(text, error);
        if (!parsed) {
            ui->problemLabel->setText(QString::fromStdString(error));
            return false;
        }
        ptt = *parsed;
    }
    settings.ptt = ptt;
    return true;
}

void RadioSettingsDialog::trySave()
{
    RadioSettings ignored;
    if (settings(ignored))
        accept();
}
