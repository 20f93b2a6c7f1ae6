#include "PeoplePicker.h"

#include "ui_PeoplePicker.h"

#include "EdsAddressBooks.h"
#include "Log.h"
#include "VCardDirectory.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QtConcurrent>

PeoplePicker::PeoplePicker(Loader loader, QString where, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::PeoplePicker)
    , people_(new QStandardItemModel(this))
    , filter_(new QSortFilterProxyModel(this))
    , where_(std::move(where))
{
    ui->setupUi(this);
    setModal(true);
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
    connect(ui->openFileButton, &QAbstractButton::clicked, this, &PeoplePicker::openFile);

    // The watcher belongs to the picker: a picker closed before the contacts arrive never hears of them.
    auto* watcher = new QFutureWatcher<std::vector<ContactCard>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { showCards(watcher->result()); });
    watcher->setFuture(QtConcurrent::run(std::move(loader)));
}

PeoplePicker::~PeoplePicker()
{
    delete ui;
}

PeoplePicker* PeoplePicker::forUserContacts(QWidget* parent)
{
    const QString folder = VCardDirectory::defaultPath();
    auto loader = [folder] {
        std::vector<ContactCard> cards;
        QString why;
        if (std::optional<std::vector<ContactCard>> books = EdsAddressBooks::readAll(why))
            cards = std::move(*books);
        else
            Log::line("No Evolution address books: %s", qPrintable(why));
        std::vector<ContactCard> files = VCardDirectory::readFolder(folder);
        std::move(files.begin(), files.end(), std::back_inserter(cards));
        return cards;
    };
    return new PeoplePicker(loader, tr("the Evolution address books or %1").arg(folder), parent);
}

void PeoplePicker::showCards(std::vector<ContactCard> cards)
{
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
    ui->emptyLabel->setVisible(cards_.empty());
    ui->emptyLabel->setText(tr("No contacts with a phone number in\n%1").arg(where_));
}

void PeoplePicker::selectPerson(int row)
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

void PeoplePicker::selectNumber(int index)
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
void PeoplePicker::openFile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open contacts"), QString(), tr("Contacts (*.vcf *.vcard)"));
    if (path.isEmpty())
        return;
    where_ = path;
    showCards(VCardDirectory::readFile(path));
}
