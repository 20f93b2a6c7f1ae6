#include "SavedCodesViewController.h"

#include "ui_SavedCodesViewController.h"

#include "Look.h"
#include "SelcallStandards.h"
#include "SonaroAppDelegate.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {

QString standardName(const QString& id)
{
    const SelcallStandard* standard = SelcallStandards::find(id.toStdString());
    return standard ? QString::fromUtf8(standard->name.data(), static_cast<qsizetype>(standard->name.size())) : id;
}

} // namespace

SavedCodesViewController::SavedCodesViewController(QWidget* parent)
    : ViewController(parent)
    , ui(std::make_unique<Ui::SavedCodesViewController>())
    , file_(SavedCodesFile::defaultPath())
{
    ui->setupUi(this);
    connect(ui->codeList, &QListWidget::itemClicked, this, &SavedCodesViewController::codeTapped);
    connect(ui->saveDialStringButton, &QAbstractButton::clicked, this, &SavedCodesViewController::saveDialString);
    connect(ui->saveZveiCodeButton, &QAbstractButton::clicked, this, &SavedCodesViewController::saveZveiCode);
    connect(ui->renameButton, &QAbstractButton::clicked, this, &SavedCodesViewController::renameSelected);
    connect(ui->deleteButton, &QAbstractButton::clicked, this, &SavedCodesViewController::deleteSelected);
    connect(ui->editButton, &QAbstractButton::toggled, this, [this](bool editing) {
        ui->renameButton->setEnabled(editing);
        ui->deleteButton->setEnabled(editing);
        say(editing ? tr("Tap a code to rename or delete it.") : QString());
    });
    ui->renameButton->setEnabled(false);
    ui->deleteButton->setEnabled(false);
}

SavedCodesViewController::~SavedCodesViewController() = default;

void SavedCodesViewController::setFile(const QString& path)
{
    file_ = SavedCodesFile(path);
    if (isViewLoaded())
        reload();
}

void SavedCodesViewController::setCurrentCodes(std::function<QString()> dialString, std::function<QString()> zveiCode)
{
    dialString_ = std::move(dialString);
    zveiCode_ = std::move(zveiCode);
}

void SavedCodesViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    reload();
}

QString SavedCodesViewController::status() const
{
    return ui->statusLabel->text();
}

void SavedCodesViewController::say(const QString& text, bool failed)
{
    ui->statusLabel->setText(text);
    Look::set(ui->statusLabel, "failed", failed);
}

// Read afresh, since another window may have saved meanwhile.
void SavedCodesViewController::reload()
{
    const QString selected = selectedName();
    codes_ = file_.load();
    ui->codeList->clear();
    for (const SavedCode& code : codes_) {
        const QString detail = code.kind == SavedCode::Kind::Dtmf
            ? tr("DTMF %1").arg(code.code)
            : (code.twice ? tr("%1 %2, twice") : tr("%1 %2")).arg(standardName(code.standard), code.code);
        auto* item = new QListWidgetItem(code.name + QLatin1Char('\n') + detail, ui->codeList);
        item->setData(Qt::UserRole, code.name);
        item->setData(Qt::AccessibleTextRole, code.name);
        if (code.name == selected)
            ui->codeList->setCurrentItem(item);
    }
    if (!file_.problems.isEmpty())
        say(file_.problems.join(QLatin1Char('\n')), true);
    else if (codes_.empty())
        say(tr("No saved codes yet. Save the dial string or the ZVEI code under a name."));
}

QString SavedCodesViewController::selectedName() const
{
    const QListWidgetItem* item = ui->codeList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void SavedCodesViewController::codeTapped(QListWidgetItem* item)
{
    if (!item || ui->editButton->isChecked())
        return;
    callCode(item->data(Qt::UserRole).toString());
}

bool SavedCodesViewController::callCode(const QString& name)
{
    const auto found = std::find_if(codes_.begin(), codes_.end(), [&](const SavedCode& code) { return code.name == name; });
    if (found == codes_.end())
        return false;
    if (appDelegate->isTonePlaying() || appDelegate->isSequencePlaying()) {
        say(tr("Busy: %1 waits until the sound has ended.").arg(name), true);
        return false;
    }
    if (found->kind == SavedCode::Kind::Dtmf) {
        appDelegate->setDtmfToneKeys(found->code.toStdU16String());
        appDelegate->setIsTonePlaying(true);
        appDelegate->startDtmfTonePlayWithCall();
    } else {
        const SelcallStandard* standard = SelcallStandards::find(found->standard.toStdString());
        if (!standard) {
            say(tr("%1 is in a standard Sonaro does not know: %2").arg(name, found->standard), true);
            return false;
        }
        // The call takes its standard when it starts; the panel's own choice stays.
        const SelcallStandard chosen = appDelegate->selcallStandard();
        appDelegate->setSelcallStandard(*standard);
        appDelegate->setZveiToneKeys(found->code.toStdU16String());
        appDelegate->setIsTonePlaying(true);
        if (found->twice)
            appDelegate->startZveiTonePlayWithCall2();
        else
            appDelegate->startZveiTonePlayWithCall();
        appDelegate->setSelcallStandard(chosen);
    }
    say(tr("Calling %1").arg(name));
    return true;
}

QString SavedCodesViewController::askName(const QString& title, const QString& proposal)
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, title, tr("Name"), QLineEdit::Normal, proposal, &ok).trimmed();
    return ok ? name : QString();
}

bool SavedCodesViewController::saveCode(SavedCode code)
{
    code.name = code.name.trimmed();
    if (code.name.isEmpty() || code.code.isEmpty())
        return false;
    const bool saved = file_.save(code);
    reload();
    if (saved)
        say(tr("Saved %1.").arg(code.name));
    else
        say(file_.problems.join(QLatin1Char('\n')), true);
    return saved;
}

void SavedCodesViewController::saveDialString()
{
    const QString keys = dialString_ ? dialString_() : QString();
    if (keys.isEmpty()) {
        say(tr("The keypad's dial string is empty."), true);
        return;
    }
    saveCode({askName(tr("Save the dial string %1").arg(keys), QString()), SavedCode::Kind::Dtmf, keys, {}, false});
}

void SavedCodesViewController::saveZveiCode()
{
    const QString code = zveiCode_ ? zveiCode_() : QString();
    const SelcallStandard standard = appDelegate->selcallStandard();
    const QString id = QString::fromUtf8(standard.id.data(), static_cast<qsizetype>(standard.id.size()));
    saveCode({askName(tr("Save the %1 code %2").arg(standardName(id), code), QString()), SavedCode::Kind::Selcall, code, id,
              ui->twiceBox->isChecked()});
}

void SavedCodesViewController::renameSelected()
{
    const QString from = selectedName();
    if (from.isEmpty())
        return;
    const QString to = askName(tr("Rename %1").arg(from), from);
    if (to.isEmpty() || to == from)
        return;
    if (!file_.rename(from, to))
        say(file_.problems.isEmpty() ? tr("%1 is no longer saved.").arg(from) : file_.problems.join(QLatin1Char('\n')), true);
    reload();
}

void SavedCodesViewController::deleteSelected()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    if (QMessageBox::question(this, tr("Delete %1?").arg(name), tr("Delete the saved code %1?").arg(name)) != QMessageBox::Yes)
        return;
    file_.remove(name);
    reload();
    say(tr("Deleted %1.").arg(name));
}
