#include "SavedCodesFile.h"

#include "DamagedFileBackups.h"
#include "Log.h"
#include "QSettingsStore.h"
#include "SavedCodesJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far more than 100,000 codes take; a file beyond it is not read.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

const char* kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISDIR(mode))
        return "a folder";
    return "a device";
}

} // namespace

SavedCodesFile::SavedCodesFile(QString path)
    : path_(std::move(path))
{
}

QString SavedCodesFile::defaultPath()
{
    return QSettingsStore::userFolder() + QStringLiteral("/codes.json");
}

void SavedCodesFile::tell(const QString& line)
{
    Log::line("%s", line.toLocal8Bit().constData());
    problems << line;
}

void SavedCodesFile::setAside(QFile& source, const QString& why)
{
    const std::optional<DamagedFileBackups::Kept> kept = DamagedFileBackups::keep(path_, source);
    if (!kept) {
        tell(QStringLiteral("The saved codes in %1 are damaged (%2), and no backup could be made").arg(path_, why));
        return;
    }
    QString line = QStringLiteral("The saved codes in %1 are damaged (%2); the file is kept as %3").arg(path_, why, kept->backup);
    if (!kept->removed.isEmpty())
        line += QStringLiteral("; older copies removed: %1").arg(kept->removed.join(QStringLiteral(", ")));
    tell(line);
}

// Opened without blocking and checked before a byte is read: a pipe, a device or a socket in the
// file's place would hang the reader or feed it without end.
std::vector<SavedCode> SavedCodesFile::read()
{
    readable_ = true;
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int error = errno;
    struct stat status {};
    // A socket cannot be opened at all: what it is is asked of its name.
    const bool known = fd >= 0 ? ::fstat(fd, &status) == 0 : ::stat(QFile::encodeName(path_).constData(), &status) == 0;
    if (fd < 0 || !known || !S_ISREG(status.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        if (fd < 0 && error == ENOENT)
            return {};
        readable_ = false;
        tell(known && !S_ISREG(status.st_mode)
                 ? QStringLiteral("Cannot read the saved codes in %1: it is %2, not a file").arg(path_, QLatin1String(kindOf(status.st_mode)))
                 : QStringLiteral("Cannot read the saved codes in %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(error))));
        return {};
    }
    QFile source;
    source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (status.st_size > kLargestFile) {
        setAside(source, QStringLiteral("larger than %1 MB").arg(kLargestFile / (1024 * 1024)));
        return {};
    }
    const SavedCodesJson::Read read = SavedCodesJson::parse(source.read(kLargestFile));
    QStringList why;
    if (!read.unreadable.isEmpty())
        why << read.unreadable;
    if (read.damaged > 0)
        why << QStringLiteral("%1 of its entries could not be read").arg(read.damaged);
    if (read.beyond > 0)
        why << QStringLiteral("%1 codes beyond the limit of %2 were not loaded").arg(read.beyond).arg(SavedCodesJson::kMostCodes);
    if (!why.isEmpty())
        setAside(source, why.join(QStringLiteral("; ")));
    return read.codes;
}

std::vector<SavedCode> SavedCodesFile::load()
{
    problems.clear();
    return read();
}

bool SavedCodesFile::change(const std::function<bool(std::vector<SavedCode>&)>& edit)
{
    problems.clear();
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(std::chrono::seconds(10));
    if (!lock.tryLock(std::chrono::seconds(5))) {
        tell(QStringLiteral("Cannot save the codes: %1 is locked").arg(path_));
        return false;
    }
    std::vector<SavedCode> codes = read();
    if (!readable_) {
        tell(QStringLiteral("Nothing was saved, so that %1 is not replaced").arg(path_));
        return false;
    }
    if (!edit(codes))
        return false;
    if (static_cast<int>(codes.size()) > SavedCodesJson::kMostCodes) {
        tell(QStringLiteral("Cannot save the code: %1 codes are saved already, the most Sonaro keeps").arg(SavedCodesJson::kMostCodes));
        return false;
    }
    QSaveFile file(path_);
    const QByteArray bytes = SavedCodesJson::write(codes);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        tell(QStringLiteral("Cannot save the codes to %1: %2").arg(path_, file.errorString()));
        return false;
    }
    return true;
}

bool SavedCodesFile::save(const SavedCode& code)
{
    return change([&](std::vector<SavedCode>& codes) {
        const auto same = std::find_if(codes.begin(), codes.end(), [&](const SavedCode& c) { return c.name == code.name; });
        if (same != codes.end())
            *same = code;
        else
            codes.push_back(code);
        return true;
    });
}

bool SavedCodesFile::rename(const QString& from, const QString& to)
{
    return change([&](std::vector<SavedCode>& codes) {
        if (std::none_of(codes.begin(), codes.end(), [&](const SavedCode& c) { return c.name == from; }))
            return false;
        if (from != to)
            std::erase_if(codes, [&](const SavedCode& c) { return c.name == to; });
        for (SavedCode& code : codes) {
            if (code.name == from)
                code.name = to;
        }
        return true;
    });
}

bool SavedCodesFile::remove(const QString& name)
{
    return change([&](std::vector<SavedCode>& codes) { return std::erase_if(codes, [&](const SavedCode& c) { return c.name == name; }) > 0; });
}
