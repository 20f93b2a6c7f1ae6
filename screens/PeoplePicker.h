#pragma once

#include "ContactCard.h"

#include <QDialog>

#include <functional>
#include <vector>

class QSortFilterProxyModel;
class QStandardItemModel;
namespace Ui {
class PeoplePicker;
}

// Picks one phone number of one person, over the keypad: a searchable list of the people who
// have a number, then that person's numbers with their labels. Contacts load off the main thread.
class PeoplePicker : public QDialog {
    Q_OBJECT

public:
    using Loader = std::function<std::vector<ContactCard>()>;

    // The loader runs on a worker thread; where says where the contacts come from, for the
    // message shown when there are none.
    PeoplePicker(Loader loader, QString where, QWidget* parent = nullptr);
    ~PeoplePicker() override;

    // The user's contacts: Evolution's address books (GNOME, Phosh) and the vCard folder of
    // Plasma Mobile and KDE Connect.
    static PeoplePicker* forUserContacts(QWidget* parent);

    void selectPerson(int row); // a row of the people list as shown (filtered)
    void selectNumber(int index);
    bool isLoaded() const { return loaded_; }

signals:
    void numberPicked(const QString& number);

private:
    void showCards(std::vector<ContactCard> cards);
    void openFile();

    Ui::PeoplePicker* ui;
    QStandardItemModel* people_;
    QSortFilterProxyModel* filter_;
    std::vector<ContactCard> cards_;
    int person_ = -1;
    QString where_;
    bool loaded_ = false;
};
