#include "ContactPicker.h"

#include "ui_ContactPicker.h"

#include "EdsAddressBooks.h"
#include "FitRow.h"
#include "Log.h"
#include "Touch.h"
#include "VCardDirectory.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>
#include <QtConcurrent>

#include <mutex>

namespace {

// Held by the load that reads: a new one waits until the one before it has stopped.
std::mutex& oneLoadAtATime()
{
    static std::mutex lock;
    return lock;
}

} // namespace

ContactPicker::ContactPicker(Loader loader, QString where, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ContactPicker>())
    , people_(new QStandardItemModel(this))
    , filter_(new QSortFilterProxyModel(this))
    , progress_(new QTimer(this))
    , where_(std::move(where))
{
    ui->setupUi(this);
    setModal(true);
    FitRow::adopt(ui->buttonRow)->setSpacing(ui->pickerLayout->spacing());
    // Long names wrap rather than scroll sideways.
    ui->peopleList->setWordWrap(true);
    ui->peopleList->setResizeMode(QListView::Adjust);
    ui->peopleList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // On a phone on its side the lists may be as short as one row: the search field keeps its height.
    ui->peopleList->setMinimumHeight(48);
    ui->numbersList->setMinimumHeight(48);
    ui->emptyLabel->setWordWrap(true);
    Touch::prepare(this);
    // A list to pick from: room for a dozen names on a desktop, the whole screen on a phone.
    resize(440, 640);
    Touch::fitToScreen(this, Touch::Fill::WholePhone);
    filter_->setSourceModel(people_);
    filter_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    ui->peopleList->setModel(filter_);
    ui->peopleList->hide();

    connect(ui->searchField, &QLineEdit::textChanged, filter_, &QSortFilterProxyModel::setFilterFixedString);
    connect(ui->peopleList, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { selectPerson(index.row()); });
    connect(ui->numbersList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectNumber(ui->numbersList->row(item)); });
    connect(ui->backButton, &QAbstractButton::clicked, this, [this] { ui->pages->setCurrentWidget(ui->peoplePage); });
    connect(ui->cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ui->openFileButton, &QAbstractButton::clicked, this, &ContactPicker::chooseFile);
    progress_->setInterval(100);
    connect(progress_, &QTimer::timeout, this, &ContactPicker::showProgress);
    // Closed, the picker stops reading at once, not when it is deleted later.
    connect(this, &QDialog::finished, this, &ContactPicker::cancelLoad);
    load(std::move(loader));
}

ContactPicker::~ContactPicker()
{
    cancelLoad();
}

void ContactPicker::cancelLoad()
{
    if (loading_)
        loading_->cancel();
    progress_->stop();
}

void ContactPicker::load(Loader loader)
{
    cancelLoad();
    loading_ = std::make_shared<ContactLoading>();
    loaded_ = false;
    showProgress();
    progress_->start();
    // The watcher belongs to the picker: a picker closed before the contacts arrive never hears
    // of them, and neither does one that has started another load since.
    auto* watcher = new QFutureWatcher<std::vector<ContactCard>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, loading = loading_] {
        watcher->deleteLater();
        if (loading == loading_ && !loading->isCancelled())
            showCards(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([loading = loading_, loader = std::move(loader)] {
        const std::lock_guard one(oneLoadAtATime());
        return loading->isCancelled() ? std::vector<ContactCard>{} : loader(*loading);
    }));
}

void ContactPicker::showProgress()
{
    ui->peopleList->hide();
    ui->emptyScroll->show(); // a long folder name scrolls on a short screen
    const int cards = loading_->cardsRead.load();
    const int files = loading_->filesRead.load();
    ui->emptyLabel->setText(cards == 0 && files == 0 ? tr("Reading contacts…")
                                                     : tr("Reading contacts… %n cards", nullptr, cards)
                                                           + (files > 0 ? tr(" from %n files", nullptr, files) : QString()));
}

ContactPicker* ContactPicker::forUserContacts(QWidget* parent)
{
    const QString folder = VCardDirectory::defaultPath();
    auto loader = [folder](ContactLoading& loading) {
        std::vector<ContactCard> cards;
        QString why;
        if (std::optional<std::vector<ContactCard>> books = EdsAddressBooks::readAll(why, &loading))
            cards = std::move(*books);
        else if (!loading.isCancelled())
            Log::line("No Evolution address books: %s", qPrintable(why));
        std::vector<ContactCard> files = VCardDirectory::readFolder(folder, &loading);
        std::move(files.begin(), files.end(), std::back_inserter(cards));
        return cards;
    };
    return new ContactPicker(loader, tr("the Evolution address books or %1").arg(folder), parent);
}

void ContactPicker::showCards(std::vector<ContactCard> cards)
{
    progress_->stop();
    std::stable_sort(cards.begin(), cards.end(), [](const ContactCard& a, const ContactCard& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    cards_ = std::move(cards);
    people_->clear();
    for (size_t i = 0; i < cards_.size(); ++i) {
        const ContactCard& card = cards_[i];
        auto* item = new QStandardItem(card.name.isEmpty() ? card.phones.front().number : card.name);
        item->setData(static_cast<int>(i), Qt::UserRole);
        people_->appendRow(item);
    }
    loaded_ = true;
    ui->peopleList->setVisible(!cards_.empty());
    ui->emptyScroll->setVisible(cards_.empty());
    ui->emptyLabel->setText(tr("No contacts with a phone number in\n%1").arg(where_));
}

void ContactPicker::selectPerson(int row)
{
    const QModelIndex index = filter_->index(row, 0);
    if (!index.isValid())
        return;
    person_ = index.data(Qt::UserRole).toInt();
    const ContactCard& card = cards_[static_cast<size_t>(person_)];
    ui->personLabel->setText(card.name);
    ui->numbersList->clear();
    for (const ContactPhone& phone : card.phones)
        ui->numbersList->addItem(phone.label + QStringLiteral("\n") + phone.number);
    ui->pages->setCurrentWidget(ui->numbersPage);
}

void ContactPicker::selectNumber(int index)
{
    if (person_ < 0)
        return;
    const ContactCard& card = cards_[static_cast<size_t>(person_)];
    if (index < 0 || static_cast<size_t>(index) >= card.phones.size())
        return;
    emit numberPicked(card.phones[static_cast<size_t>(index)].number);
    accept();
}

// Another phone's export, or any file of many cards.
void ContactPicker::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open contacts"), QString(), tr("Contacts (*.vcf *.vcard)"));
    if (!path.isEmpty())
        openFile(path);
}

void ContactPicker::openFile(const QString& path)
{
    where_ = path;
    ui->pages->setCurrentWidget(ui->peoplePage);
    load([path](ContactLoading& loading) { return VCardDirectory::readFile(path, &loading); });
}
