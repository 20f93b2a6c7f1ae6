#include "QSettingsStore.h"

#include "Log.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

QString toKey(const std::string& key)
{
    return QString::fromStdString(key);
}

} // namespace

QSettingsStore::QSettingsStore()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Sonaro"), QStringLiteral("sonaro"))
{
    removeLeftovers();
}

QSettingsStore::QSettingsStore(const QString& fileName)
    : settings_(fileName, QSettings::IniFormat)
{
    removeLeftovers();
}

// A save killed half-way leaves its lock file, and where the file system cannot make unnamed
// files, its temporary copy ("sonaro.conf.AbC123"). Neither is the stored file, which is always
// whole; both go at the next start, unless a save is running in another process right now.
// A save holds its lock for milliseconds: one older than a tenth of a second is a leftover,
// also when it was killed before it could write whose it is.
void QSettingsStore::removeLeftovers()
{
    const QFileInfo stored(settings_.fileName());
    QLockFile lock(stored.absoluteFilePath() + QStringLiteral(".lock"));
    lock.setStaleLockTime(std::chrono::milliseconds(100));
    if (!lock.tryLock(0))
        return; // a live save holds it, or it cannot be made: leave everything as it is
    const QDir folder = stored.absoluteDir();
    const QRegularExpression temporary(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(stored.fileName())));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (temporary.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
    lock.unlock();
}

// NaN when the key is absent or does not hold a number, so that callers see 0.
double QSettingsStore::numberValue(const std::string& key) const
{
    const QVariant value = settings_.value(toKey(key));
    if (!value.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? number : std::numeric_limits<double>::quiet_NaN();
}

int32_t QSettingsStore::intValue(const std::string& key) const
{
    const double number = numberValue(key);
    if (!std::isfinite(number) || number < std::numeric_limits<int32_t>::min()
        || number > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(number);
}

float QSettingsStore::floatValue(const std::string& key) const
{
    const double number = numberValue(key);
    const float value = static_cast<float>(number);
    return std::isfinite(value) ? value : 0.0f;
}

std::string QSettingsStore::stringValue(const std::string& key) const
{
    return settings_.value(toKey(key)).toString().toStdString();
}

void QSettingsStore::setStringValue(const std::string& key, const std::string& value)
{
    store(key, QString::fromStdString(value));
}

QString QSettingsStore::userFolder()
{
    const QSettings own(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Sonaro"), QStringLiteral("sonaro"));
    return QFileInfo(own.fileName()).absolutePath();
}

void QSettingsStore::setIntValue(const std::string& key, int32_t value)
{
    store(key, QString::number(value));
}

void QSettingsStore::setFloatValue(const std::string& key, float value)
{
    // The shortest text that reads back as the same float: "0.4", not "0.400000006".
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    store(key, QString::fromLatin1(text, static_cast<int>(result.ptr - text)));
}

void QSettingsStore::store(const std::string& key, const QString& text)
{
    settings_.setValue(toKey(key), text);
}

// QSettings writes the whole file to a new one and renames it over the old.
bool QSettingsStore::sync()
{
    settings_.sync();
    if (settings_.status() == QSettings::NoError)
        return true;
    Log::line("Cannot save the settings to %s", settings_.fileName().toLocal8Bit().constData());
    return false;
}
