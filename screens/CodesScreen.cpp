#include "CodesScreen.h"

#include "CheckWords.h"

#include "ui_CodesScreen.h"

#include "FitRow.h"
#include "ShapeGrid.h"
#include "Touch.h"
#include "Look.h"
#include "SelcallStandards.h"
#include "ToneEngine.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {

QString standardName(const QString& id)
{
    const SelcallStandard* standard = SelcallStandards::find(id.toStdString());
    return standard ? QString::fromUtf8(standard->name.data(), static_cast<qsizetype>(standard->name.size())) : id;
}

} // namespace

CodesScreen::CodesScreen(ToneEngine& engine, QWidget* parent)
    : Screen(engine, parent)
    , ui(std::make_unique<Ui::CodesScreen>())
    , path_(SavedCodesFile::defaultPath())
{
    ui->setupUi(this);
    for (QWidget* row : {ui->saveRow, ui->editRow, ui->changeRow})
        FitRow::adopt(row)->setSpacing(ui->buttonRows->spacing());
    // On its side: the list beside the buttons, which scroll when large text makes them taller
    // than the screen.
    auto* shape = new ShapeGrid(ui->screenLayout, this);
    shape->place(ui->codeList, {0, 0, 2, 1});
    shape->place(ui->buttonScroll, {0, 1});
    shape->place(ui->statusLabel, {1, 1});
    shape->setStretch({1, 0, 0}, {0, 1}, {1, 1});
    fileContext_.moveToThread(&fileThread_);
    fileThread_.setObjectName(QStringLiteral("saved codes"));
    fileThread_.start();
    connect(ui->codeList, &QListWidget::itemClicked, this, &CodesScreen::codeTapped);
    connect(ui->saveDialStringButton, &QAbstractButton::clicked, this, &CodesScreen::saveDialString);
    connect(ui->saveZveiCodeButton, &QAbstractButton::clicked, this, &CodesScreen::saveZveiCode);
    connect(ui->renameButton, &QAbstractButton::clicked, this, &CodesScreen::renameSelected);
    connect(ui->deleteButton, &QAbstractButton::clicked, this, &CodesScreen::deleteSelected);
    connect(ui->editButton, &QAbstractButton::toggled, this, [this](bool editing) {
        showEditing();
        say(editing ? tr("Tap a code to rename or delete it.") : QString());
    });
    connect(ui->codeList, &QListWidget::currentItemChanged, this, &CodesScreen::showEditing);
    showEditing();
}

// Rename and Delete act on the code tapped while editing; with no code saved there is nothing to edit.
void CodesScreen::showEditing()
{
    const bool any = ui->codeList->count() > 0;
    if (!any && ui->editButton->isChecked())
        ui->editButton->setChecked(false);
    ui->editButton->setEnabled(any);
    const bool chosen = ui->editButton->isChecked() && !selectedName().isEmpty();
    ui->renameButton->setEnabled(chosen);
    ui->deleteButton->setEnabled(chosen);
}

// A job under way finishes first; what it would show is dropped with the screen.
CodesScreen::~CodesScreen()
{
    fileThread_.quit();
    fileThread_.wait();
}

void CodesScreen::setFile(const QString& path)
{
    path_ = path;
    if (isSetUp())
        reload();
}

void CodesScreen::inBackground(FileJob job)
{
    ++pending_;
    QMetaObject::invokeMethod(&fileContext_, [this, path = path_, job = std::move(job)] {
        SavedCodesFile file(path);
        FileOutcome outcome = job(file);
        QMetaObject::invokeMethod(this, [this, outcome = std::move(outcome)] { showOutcome(outcome); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

// Each job ends by reading the codes afresh: what is shown is what the file holds.
// The job's own problems are taken by value: the load that follows clears the file's list.
CodesScreen::FileOutcome CodesScreen::readAfter(SavedCodesFile& file, QStringList problems,
                                                                       const QString& said)
{
    FileOutcome outcome;
    outcome.codes = file.load();
    outcome.problems = problems + file.problems;
    outcome.problems.removeDuplicates(); // a file that cannot be read says so once
    outcome.said = said;
    return outcome;
}

void CodesScreen::setCurrentCodes(std::function<QString()> dialString, std::function<QString()> zveiCode)
{
    dialString_ = std::move(dialString);
    zveiCode_ = std::move(zveiCode);
}

void CodesScreen::setUpOnFirstShow()
{
    Screen::setUpOnFirstShow();
    reload();
}

QString CodesScreen::status() const
{
    return ui->statusLabel->text();
}

void CodesScreen::say(const QString& text, bool failed)
{
    ui->statusLabel->setText(text);
    Look::set(ui->statusLabel, "failed", failed);
}

// Read afresh, since another window may have saved meanwhile.
void CodesScreen::reload()
{
    if (pending_ == 0 && codes_.empty())
        say(tr("Loading the saved codes…"));
    inBackground([](SavedCodesFile& file) { return readAfter(file, {}, {}); });
}

void CodesScreen::showOutcome(const FileOutcome& outcome)
{
    --pending_;
    const QString selected = selectedName();
    codes_ = outcome.codes;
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
    showEditing();
    if (!outcome.problems.isEmpty())
        say(outcome.problems.join(QLatin1Char('\n')), true);
    else if (!outcome.said.isEmpty())
        say(outcome.said);
    else if (codes_.empty())
        say(tr("No saved codes yet. Save the dial string or the ZVEI code under a name."));
    else if (pending_ == 0 && status() == tr("Loading the saved codes…"))
        say({});
    emit codesShown();
}

QString CodesScreen::selectedName() const
{
    const QListWidgetItem* item = ui->codeList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void CodesScreen::codeTapped(QListWidgetItem* item)
{
    if (!item || ui->editButton->isChecked())
        return;
    callCode(item->data(Qt::UserRole).toString());
}

bool CodesScreen::callCode(const QString& name)
{
    const auto found = std::find_if(codes_.begin(), codes_.end(), [&](const SavedCode& code) { return code.name == name; });
    if (found == codes_.end())
        return false;
    ToneEngine::Call call{ToneEngine::Call::Kind::Dtmf, found->code.toStdU16String(), found->twice, {}, kCaller};
    if (found->kind == SavedCode::Kind::Selcall) {
        // The call takes its own standard; the panel's choice stays.
        const SelcallStandard* standard = SelcallStandards::find(found->standard.toStdString());
        if (!standard) {
            say(tr("%1 is in a standard Sonaro does not know: %2").arg(name, found->standard), true);
            return false;
        }
        call.kind = ToneEngine::Call::Kind::Selcall;
        call.standard = *standard;
    }
    if (!engine_->startCall(std::move(call))) {
        say(tr("Busy: %1 waits until the sound has ended.").arg(name), true);
        return false;
    }
    say(tr("Calling %1").arg(name));
    calling_ = name;
    return true;
}

void CodesScreen::showCheck(const CheckedCall& call)
{
    say(tr("%1: %2").arg(calling_, CheckWords::line(call)), !CheckWords::good(call));
}

QString CodesScreen::askName(const QString& title, const QString& proposal)
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setLabelText(tr("Name"));
    dialog.setTextValue(proposal);
    Touch::fitToScreen(&dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QString name = dialog.textValue().trimmed();
    return ok ? name : QString();
}

bool CodesScreen::saveCode(SavedCode code)
{
    code.name = code.name.trimmed();
    if (code.name.isEmpty() || code.code.isEmpty())
        return false;
    const QString said = tr("Saved %1.").arg(code.name);
    inBackground([code, said](SavedCodesFile& file) {
        file.save(code);
        return readAfter(file, file.problems, said);
    });
    return true;
}

void CodesScreen::saveDialString()
{
    const QString keys = dialString_ ? dialString_() : QString();
    if (keys.isEmpty()) {
        say(tr("The keypad's dial string is empty."), true);
        return;
    }
    saveCode({askName(tr("Save the dial string %1").arg(keys), QString()), SavedCode::Kind::Dtmf, keys, {}, false});
}

void CodesScreen::saveZveiCode()
{
    const QString code = zveiCode_ ? zveiCode_() : QString();
    const SelcallStandard standard = engine_->selcallStandard();
    const QString id = QString::fromUtf8(standard.id.data(), static_cast<qsizetype>(standard.id.size()));
    saveCode({askName(tr("Save the %1 code %2").arg(standardName(id), code), QString()), SavedCode::Kind::Selcall, code, id,
              ui->twiceBox->isChecked()});
}

void CodesScreen::renameSelected()
{
    const QString from = selectedName();
    if (from.isEmpty())
        return;
    const QString to = askName(tr("Rename %1").arg(from), from);
    if (to.isEmpty() || to == from)
        return;
    const QString gone = tr("%1 is no longer saved.").arg(from);
    inBackground([from, to, gone](SavedCodesFile& file) {
        if (file.rename(from, to))
            return readAfter(file, {}, {});
        return readAfter(file, file.problems.isEmpty() ? QStringList{gone} : file.problems, {});
    });
}

void CodesScreen::deleteSelected()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    QMessageBox ask(QMessageBox::NoIcon, tr("Delete %1?").arg(name), tr("Delete the saved code %1?").arg(name),
                    QMessageBox::Yes | QMessageBox::No, this);
    Touch::fitToScreen(&ask);
    if (ask.exec() != QMessageBox::Yes)
        return;
    const QString said = tr("Deleted %1.").arg(name);
    inBackground([name, said](SavedCodesFile& file) {
        file.remove(name);
        return readAfter(file, file.problems, said);
    });
}
