#pragma once

#include "SavedCodesFile.h"
#include "Screen.h"

#include <QThread>

#include <functional>
#include <memory>

class ToneEngine;
class QListWidgetItem;
namespace Ui {
class CodesScreen;
}

// The codes an operator calls again and again: one tap calls one. In edit mode a tap only picks
// a code, to rename or delete it. The dial string and the ZVEI code of the two panels are saved
// from here under a name.
//
// The file is read and written on a thread of the screen's own, one job after another: a large
// file, or another window holding its lock, never freezes the window. Each job reads the codes
// afresh and the screen shows them once it is done.
class CodesScreen : public Screen {
    Q_OBJECT

public:
    // Who asked for a call, as the engine tells it on.
    static constexpr const char* kCaller = "codes";

    explicit CodesScreen(ToneEngine& engine, QWidget* parent = nullptr);
    ~CodesScreen() override;

    // Where the codes are kept; the user's own file unless a test says otherwise.
    void setFile(const QString& path);
    // What the two panels show now, for saving.
    void setCurrentCodes(std::function<QString()> dialString, std::function<QString()> zveiCode);

    void reload();
    void codeTapped(QListWidgetItem* item);
    // Calls the saved code of this name; false (and a word on the screen) when the engine is busy.
    bool callCode(const QString& name);
    // False for a code without a name or keys; the save itself is told on the screen.
    bool saveCode(SavedCode code);
    void saveDialString();
    void saveZveiCode();
    void renameSelected();
    void deleteSelected();

    const std::vector<SavedCode>& codes() const { return codes_; }
    QString status() const;
    // A job on the file is under way; codes() shows what the last one found.
    bool isBusy() const { return pending_ > 0; }

signals:
    void codesShown();

protected:
    void setUpOnFirstShow() override;
    void showCheck(const CheckedCall& call) override;

private:
    struct FileOutcome {
        std::vector<SavedCode> codes;
        QStringList problems;
        QString said; // what the job says when all went well
    };
    using FileJob = std::function<FileOutcome(SavedCodesFile&)>;

    void inBackground(FileJob job);
    static FileOutcome readAfter(SavedCodesFile& file, QStringList problems, const QString& said);
    void showOutcome(const FileOutcome& outcome);
    QString askName(const QString& title, const QString& proposal);
    void say(const QString& text, bool failed = false);
    QString selectedName() const;
    void showEditing();

    std::unique_ptr<Ui::CodesScreen> ui;
    QString path_;
    QThread fileThread_;
    QObject fileContext_; // lives on fileThread_: the jobs run there, in order
    int pending_ = 0;
    std::vector<SavedCode> codes_;
    QString calling_; // the name of the code last called
    std::function<QString()> dialString_;
    std::function<QString()> zveiCode_;
};
