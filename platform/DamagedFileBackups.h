#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QFile;

// Copies of a damaged file beside it, as NAME.damaged-TIMESTAMP: one per distinct content, so
// that loading the same damaged file again and again copies it once, and only the newest few.
class DamagedFileBackups {
public:
    static constexpr int kKept = 3;

    struct Kept {
        QString backup;      // the copy that holds the content now
        QStringList removed; // older copies given up to stay within kKept
    };

    // source is the damaged file at path, open for reading. Nothing when no copy could be made.
    static std::optional<Kept> keep(const QString& path, QFile& source);
};
