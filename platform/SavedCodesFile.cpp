#include "SavedCodesFile.h"

#include "Log.h"
#include "QSettingsUserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kVersion = 1;
// Far more than anyone keeps; a file beyond it is not ours.
constexpr qint64 kLargestFile = 4 * 1024 * 1024;

QJsonObject toJson(const SavedCode& code)
{
    QJsonObject object{{QStringLiteral("name"), code.name}, {QStringLiteral("code"), code.code}};
    if (code.kind == SavedCode::Kind::Selcall) {
        object.insert(QStringLiteral("kind"), QStringLiteral("selcall"));
        object.insert(QStringLiteral("standard"), code.standard);
        object.insert(QStringLiteral("twice"), code.twice);
    } else {
        object.insert(QStringLiteral("kind"), QStringLiteral("dtmf"));
    }
    return object;
}

bool fromJson(const QJsonValue& value, SavedCode& code)
{
    const QJsonObject object = value.toObject();
    const QString kind = object.value(QStringLiteral("kind")).toString();
    code.name = object.value(QStringLiteral("name")).toString();
    code.code = object.value(QStringLiteral("code")).toString();
    code.standard = object.value(QStringLiteral("standard")).toString();
    code.twice = object.value(QStringLiteral("twice")).toBool();
    code.kind = kind == QLatin1String("selcall") ? SavedCode::Kind::Selcall : SavedCode::Kind::Dtmf;
    const bool known = kind == QLatin1String("dtmf") || (kind == QLatin1String("selcall") && !code.standard.isEmpty());
    return value.isObject() && known && !code.name.trimmed().isEmpty() && !code.code.isEmpty();
}

} // namespace

SavedCodesFile::SavedCodesFile(QString path)
    : path_(std::move(path))
{
}

QString SavedCodesFile::defaultPath()
{
    return QSettingsUserDefaults::userFolder() + QStringLiteral("/codes.json");
}

void SavedCodesFile::setAside(const QString& why)
{
    const QString backup = path_ + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    const bool kept = QFile::copy(path_, backup);
    const QString line = kept ? QStringLiteral("The saved codes in %1 are damaged (%2); the file was kept as %3")
                                    .arg(path_, why, backup)
                              : QStringLiteral("The saved codes in %1 are damaged (%2), and no backup could be made")
                                    .arg(path_, why);
    Log::line("%s", line.toLocal8Bit().constData());
    problems << line;
}

std::vector<SavedCode> SavedCodesFile::read()
{
    QFile file(path_);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("Cannot read the saved codes in %1: %2").arg(path_, file.errorString());
        Log::line("%s", problems.back().toLocal8Bit().constData());
        return {};
    }
    if (file.size() > kLargestFile) {
        setAside(QStringLiteral("larger than %1 MB").arg(kLargestFile / (1024 * 1024)));
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        setAside(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a JSON object"));
        return {};
    }
    std::vector<SavedCode> codes;
    int damaged = 0;
    for (const QJsonValue& value : document.object().value(QStringLiteral("codes")).toArray()) {
        SavedCode code;
        if (fromJson(value, code) && std::none_of(codes.begin(), codes.end(), [&](const SavedCode& c) { return c.name == code.name; }))
            codes.push_back(code);
        else
            ++damaged;
    }
    if (damaged > 0)
        setAside(QStringLiteral("%1 of its entries could not be read").arg(damaged));
    return codes;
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
        problems << QStringLiteral("Cannot save the codes: %1 is locked").arg(path_);
        Log::line("%s", problems.back().toLocal8Bit().constData());
        return false;
    }
    std::vector<SavedCode> codes = read();
    if (!edit(codes))
        return false;
    QJsonArray array;
    for (const SavedCode& code : codes)
        array.append(toJson(code));
    QSaveFile file(path_);
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("version"), kVersion}, {QStringLiteral("codes"), array}})
                                 .toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        problems << QStringLiteral("Cannot save the codes to %1: %2").arg(path_, file.errorString());
        Log::line("%s", problems.back().toLocal8Bit().constData());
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
