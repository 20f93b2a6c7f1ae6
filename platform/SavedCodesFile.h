#pragma once

#include "SavedCode.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The saved codes, in a small JSON file beside the settings:
//
//   {"version": 1, "codes": [
//     {"name": "Fire station", "kind": "selcall", "standard": "zvei1", "code": "12345", "twice": true},
//     {"name": "Office", "kind": "dtmf", "code": "0049301234567"}]}
//
// Every change re-reads the file under a lock, applies itself and replaces the file whole, so that
// two windows saving at once lose nothing and the file is never half-written. A damaged file, or
// a damaged entry, is reported and the file set aside as a backup; what could be read is kept.
// A file that cannot be read, or is not a file at all, is reported and never replaced.
class SavedCodesFile {
public:
    explicit SavedCodesFile(QString path);
    // Beside the user's settings.
    static QString defaultPath();
    const QString& path() const { return path_; }

    // What went wrong reading: one line each, for the log and the screen.
    QStringList problems;

    std::vector<SavedCode> load();
    // False when the last load found something it could not read in the file's place.
    bool readable() const { return readable_; }
    // A code of the same name is replaced: the last save wins.
    bool save(const SavedCode& code);
    bool rename(const QString& from, const QString& to);
    bool remove(const QString& name);

private:
    bool change(const std::function<bool(std::vector<SavedCode>&)>& edit);
    std::vector<SavedCode> read();
    void setAside(QFile& source, const QString& why);
    void tell(const QString& line);

    QString path_;
    bool readable_ = true; // false: the file is there but was not read, and must not be replaced
};
