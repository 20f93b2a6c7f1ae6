#pragma once

#include "HeardCall.h"

#include <QString>

#include <functional>
#include <vector>

// The call log, one JSON object a line, oldest first, in the user's data folder:
//
//   {"at":"2026-12-13T10:04:31.205Z","key":"0049301234567","kind":"dtmf","ms":1820}
//   {"at":"2026-12-13T10:04:33.870Z","code":"11233","kind":"selcall","ms":350,"standard":"zvei1"}
//   {"at":"2026-12-13T10:04:40.112Z","hz":1750,"kind":"tone","ms":2010}
//   {"at":"2026-12-13T10:05:02.540Z","key":"1234","kind":"dtmf","ms":640,"sent":"verified"}
//   {"at":"2026-12-13T10:05:09.001Z","heard":"heard 12934","key":"1234","kind":"dtmf","ms":640,"sent":"not verified"}
//
// Each call is appended as it is heard. Past kMostBytes the oldest calls are dropped, leaving
// half, and the file is replaced whole, never half-written. A line that cannot be read is
// skipped and counted; the rest is kept. Called off the window's thread: every call is file I/O.
class CallLogFile {
public:
    static constexpr qint64 kMostBytes = 1024 * 1024;

    explicit CallLogFile(QString path, qint64 mostBytes = kMostBytes);
    // calls.jsonl in Sonaro's folder of the user's data (~/.local/share/Sonaro).
    static QString defaultPath();
    const QString& path() const { return path_; }

    // Oldest first. Lines that could not be read are counted in skipped.
    std::vector<HeardCall> load(int* skipped = nullptr) const;
    // False with the reason when it could not be written.
    bool append(const HeardCall& call, QString& error);

    static QString jsonLine(const HeardCall& call);
    // Nothing for a line that is not a call.
    static bool parse(const QByteArray& line, HeardCall& call);
    // A header and one row a call, as given, with the name each one's code is saved under.
    // Fields a spreadsheet would run as a formula are kept as text.
    static QString csv(const std::vector<HeardCall>& calls, const std::function<QString(const HeardCall&)>& nameOf);
    // Written whole or not at all.
    static bool writeCsv(const QString& path, const QString& text, QString& error);

private:
    bool trim(QString& error);

    QString path_;
    qint64 mostBytes_;
};
