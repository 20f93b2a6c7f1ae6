#include "DamagedFileBackups.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qint64 kChunk = 1 << 20;

// Compared a piece at a time: a damaged file may be far larger than anyone wants in memory.
bool sameContent(QFile& source, const QString& other)
{
    QFile copy(other);
    if (copy.size() != source.size() || !copy.open(QIODevice::ReadOnly) || !source.seek(0))
        return false;
    while (!source.atEnd()) {
        const QByteArray piece = source.read(kChunk);
        if (piece.isEmpty() || copy.read(kChunk) != piece)
            return false;
    }
    return copy.atEnd();
}

bool copyTo(QFile& source, const QString& target)
{
    QSaveFile copy(target);
    if (!source.seek(0) || !copy.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray piece = source.read(kChunk);
        if (piece.isEmpty() || copy.write(piece) != piece.size()) {
            copy.cancelWriting();
            return false;
        }
    }
    return copy.commit();
}

} // namespace

std::optional<DamagedFileBackups::Kept> DamagedFileBackups::keep(const QString& path, QFile& source)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + QStringLiteral(".damaged-");
    // The stamp sorts as the time does: the newest come first.
    QStringList copies = folder.entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name | QDir::Reversed);
    Kept kept;
    for (const QString& name : copies) {
        if (sameContent(source, folder.filePath(name))) {
            kept.backup = folder.filePath(name);
            return kept;
        }
    }
    kept.backup = folder.filePath(prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")));
    if (!copyTo(source, kept.backup))
        return std::nullopt;
    for (qsizetype i = kKept - 1; i < copies.size(); ++i) {
        if (folder.remove(copies[i]))
            kept.removed << folder.filePath(copies[i]);
    }
    return kept;
}
