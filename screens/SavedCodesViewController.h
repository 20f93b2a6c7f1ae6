#pragma once

#include "SavedCodesFile.h"
#include "ViewController.h"

#include <functional>
#include <memory>

class QListWidgetItem;
namespace Ui {
class SavedCodesViewController;
}

// The codes an operator calls again and again: one tap calls one. In edit mode a tap only picks
// a code, to rename or delete it. The dial string and the ZVEI code of the two panels are saved
// from here under a name.
class SavedCodesViewController : public ViewController {
    Q_OBJECT

public:
    explicit SavedCodesViewController(QWidget* parent = nullptr);
    ~SavedCodesViewController() override;

    // Where the codes are kept; the user's own file unless a test says otherwise.
    void setFile(const QString& path);
    // What the two panels show now, for saving.
    void setCurrentCodes(std::function<QString()> dialString, std::function<QString()> zveiCode);

    void reload();
    void codeTapped(QListWidgetItem* item);
    // Calls the saved code of this name; false (and a word on the screen) when the engine is busy.
    bool callCode(const QString& name);
    bool saveCode(SavedCode code);
    void saveDialString();
    void saveZveiCode();
    void renameSelected();
    void deleteSelected();

    const std::vector<SavedCode>& codes() const { return codes_; }
    QString status() const;

protected:
    void viewDidLoad() override;

private:
    QString askName(const QString& title, const QString& proposal);
    void say(const QString& text, bool failed = false);
    QString selectedName() const;

    std::unique_ptr<Ui::SavedCodesViewController> ui;
    SavedCodesFile file_;
    std::vector<SavedCode> codes_;
    std::function<QString()> dialString_;
    std::function<QString()> zveiCode_;
};
