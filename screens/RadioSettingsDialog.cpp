#include "RadioSettingsDialog.h"

#include "ui_RadioSettingsDialog.h"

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
};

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

    for (const KindRow& row : kKinds)
        ui->pttKindBox->addItem(tr(row.caption), static_cast<int>(row.kind));
    ui->pttKindBox->setCurrentIndex(std::max(0, ui->pttKindBox->findData(static_cast<int>(settings.ptt.kind))));
    if (settings.ptt.rigModel > 0)
        ui->rigModelBox->setValue(settings.ptt.rigModel);
    ui->portEdit->setText(QString::fromStdString(settings.ptt.port));
    ui->delayBox->setValue(settings.timing.delay);
    ui->tailBox->setValue(settings.timing.tail);
    ui->limitBox->setValue(static_cast<int>(settings.timing.limit));
    showKind();

    connect(ui->pttKindBox, &QComboBox::currentIndexChanged, this, &RadioSettingsDialog::showKind);
    connect(ui->buttons, &QDialogButtonBox::accepted, this, &RadioSettingsDialog::trySave);
    connect(ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

RadioSettingsDialog::~RadioSettingsDialog() = default;

// Only what the chosen kind needs is shown.
void RadioSettingsDialog::showKind()
{
    const int index = std::max(0, ui->pttKindBox->currentIndex());
    const KindRow& row = kKinds[index];
    const bool keys = row.kind != PttConfig::Kind::None;
    ui->rigModelTitle->setVisible(row.kind == PttConfig::Kind::Rig);
    ui->rigModelBox->setVisible(row.kind == PttConfig::Kind::Rig);
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->portTitle, ui->portEdit, ui->delayTitle, ui->delayBox, ui->tailTitle,
                                                           ui->tailBox, ui->limitTitle, ui->limitBox})
        widget->setVisible(keys);
    ui->portTitle->setText(row.kind == PttConfig::Kind::Gpio ? tr("Pin") : row.kind == PttConfig::Kind::Rigctld ? tr("Host:port") : tr("Port"));
    ui->portEdit->setPlaceholderText(QString::fromLatin1(row.portHint));
    ui->problemLabel->clear();
}

bool RadioSettingsDialog::settings(RadioSettings& settings) const
{
    settings = shown_;
    settings.outputDevice = ui->deviceBox->currentData().toString().toStdString();
    const KindRow& row = kKinds[std::max(0, ui->pttKindBox->currentIndex())];
    PttConfig ptt;
    ptt.kind = row.kind;
    if (row.kind != PttConfig::Kind::None) {
        // Through the one parser, so that the window stores nothing the command line would refuse.
        const std::string prefix = PttConfig{row.kind, ui->rigModelBox->value(), {}}.text();
        std::string error;
        const std::optional<PttConfig> parsed = PttConfig::parse(prefix + ui->portEdit->text().trimmed().toStdString(), error);
        if (!parsed) {
            ui->problemLabel->setText(QString::fromStdString(error));
            return false;
        }
        ptt = *parsed;
    }
    settings.ptt = ptt;
    settings.timing.delay = ui->delayBox->value();
    settings.timing.tail = ui->tailBox->value();
    settings.timing.limit = ui->limitBox->value();
    return true;
}

void RadioSettingsDialog::trySave()
{
    RadioSettings ignored;
    if (settings(ignored))
        accept();
}
