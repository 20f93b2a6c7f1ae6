#pragma once

#include "ContactCard.h"
#include "ContactLoading.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QSortFilterProxyModel;
class QStandardItemModel;
class QTimer;
namespace Ui {
class ContactPicker;
}

// Picks one phone number of one person, over the keypad: a searchable list of the people who
// have a number, then that person's numbers with their labels.
//
// Contacts load off the main thread, a file opened with "Open file…" too, and the picker shows
// how far the load has got. Closing the picker stops its load between two cards, and a new load
// waits for the one before it to stop: never two at once, and nothing left reading after the
// window has gone.
class ContactPicker : public QDialog {
    Q_OBJECT

public:
    using Loader = std::function<std::vector<ContactCard>(ContactLoading&)>;

    // The loader runs on a worker thread and should stop soon once the load is cancelled; where
    // says where the contacts come from, for the message shown when there are none.
    ContactPicker(Loader loader, QString where, QWidget* parent = nullptr);
    ~ContactPicker() override;

    // The user's contacts: Evolution's address books (GNOME, Phosh) and the vCard folder of
    // Plasma Mobile and KDE Connect.
    static ContactPicker* forUserContacts(QWidget* parent);

    void selectPerson(int row); // a row of the people list as shown (filtered)
    void selectNumber(int index);
    bool isLoaded() const { return loaded_; }
    // Reads the people of one file, such as another phone's export, in place of those shown.
    void openFile(const QString& path);

signals:
    void numberPicked(const QString& number);

private:
    void load(Loader loader);
    void cancelLoad();
    void showProgress();
    void showCards(std::vector<ContactCard> cards);
    void chooseFile();

    std::unique_ptr<Ui::ContactPicker> ui;
    QStandardItemModel* people_;
    QSortFilterProxyModel* filter_;
    QTimer* progress_;
    std::shared_ptr<ContactLoading> loading_;
    std::vector<ContactCard> cards_;
    int person_ = -1;
    QString where_;
    bool loaded_ = false;
};
