#include "CallLogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

bool isPlainFileOrAbsent(const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return true;
    error = QStringLiteral("%1 is not a file").arg(path);
    return false;
}

// A spreadsheet runs a field that starts so as a formula.
QString csvField(QString text)
{
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

} // namespace

CallLogFile::CallLogFile(QString path, qint64 mostBytes)
    : path_(std::move(path))
    , mostBytes_(mostBytes)
{
}

QString CallLogFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Sonaro/calls.jsonl");
}

QString CallLogFile::jsonLine(const HeardCall& call)
{
    QJsonObject object;
    object.insert(QStringLiteral("at"), QDateTime::fromMSecsSinceEpoch(call.atMs, Qt::UTC).toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("kind"), call.kind);
    if (call.kind == QLatin1String("selcall")) {
        object.insert(QStringLiteral("standard"), call.standard);
        object.insert(QStringLiteral("code"), call.code);
    } else if (call.kind == QLatin1String("tone")) {
        object.insert(QStringLiteral("hz"), call.code.toInt());
    } else {
        object.insert(QStringLiteral("key"), call.code);
    }
    object.insert(QStringLiteral("ms"), call.ms);
    if (!call.sent.isEmpty())
        object.insert(QStringLiteral("sent"), call.sent);
    if (!call.heard.isEmpty())
        object.insert(QStringLiteral("heard"), call.heard);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool CallLogFile::parse(const QByteArray& line, HeardCall& call)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QDateTime at = QDateTime::fromString(object.value(QStringLiteral("at")).toString(), Qt::ISODateWithMs);
    HeardCall read;
    read.kind = object.value(QStringLiteral("kind")).toString();
    read.ms = object.value(QStringLiteral("ms")).toInt(-1);
    if (read.kind == QLatin1String("selcall")) {
        read.standard = object.value(QStringLiteral("standard")).toString();
        read.code = object.value(QStringLiteral("code")).toString();
    } else if (read.kind == QLatin1String("tone")) {
        const int hz = object.value(QStringLiteral("hz")).toInt(0);
        read.code = hz > 0 ? QString::number(hz) : QString();
    } else if (read.kind == QLatin1String("dtmf")) {
        read.code = object.value(QStringLiteral("key")).toString();
    }
    read.sent = object.value(QStringLiteral("sent")).toString();
    read.heard = object.value(QStringLiteral("heard")).toString();
    const bool sentKnown = read.sent.isEmpty() || read.sent == QLatin1String(HeardCall::kVerified)
        || read.sent == QLatin1String(HeardCall::kNotVerified) || read.sent == QLatin1String(HeardCall::kNotChecked);
    if (!at.isValid() || read.code.isEmpty() || read.ms < 0 || !sentKnown)
        return false;
    read.atMs = at.toMSecsSinceEpoch();
    call = read;
    return true;
}

std::vector<HeardCall> CallLogFile::load(int* skipped) const
{
    std::vector<HeardCall> calls;
    int bad = 0;
    QFile file(path_);
    QString error;
    if (isPlainFileOrAbsent(path_, error) && file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QByteArray line = file.readLine(64 * 1024).trimmed();
            HeardCall call;
            if (parse(line, call))
                calls.push_back(call);
            else if (!line.isEmpty())
                ++bad;
        }
    }
    if (skipped)
        *skipped = bad;
    return calls;
}

bool CallLogFile::append(const HeardCall& call, QString& error)
{
    if (!isPlainFileOrAbsent(path_, error))
        return false;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = file.errorString();
        return false;
    }
    const QByteArray line = jsonLine(call).toUtf8() + '\n';
    if (file.write(line) != line.size() || !file.flush()) {
        error = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    file.close();
    return size <= mostBytes_ || trim(error);
}

// The newest calls that fill half the limit, in their order.
bool CallLogFile::trim(QString& error)
{
    const std::vector<HeardCall> calls = load();
    QByteArray kept;
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
        const QByteArray line = jsonLine(*call).toUtf8() + '\n';
        if (kept.size() + line.size() > mostBytes_ / 2)
            break;
        kept.prepend(line);
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(kept) != kept.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QString CallLogFile::csv(const std::vector<HeardCall>& calls, const std::function<QString(const HeardCall&)>& nameOf)
{
    QString text = QStringLiteral("time,kind,standard,code,ms,name,sent,heard\r\n");
    for (const HeardCall& call : calls) {
        const QStringList fields{QDateTime::fromMSecsSinceEpoch(call.atMs).toString(Qt::ISODateWithMs), call.kind,
                                 call.standard, call.code, QString::number(call.ms), nameOf ? nameOf(call) : QString(),
                                 call.sent, call.heard};
        QStringList row;
        for (const QString& field : fields)
            row << csvField(field);
        text += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text;
}

bool CallLogFile::writeCsv(const QString& path, const QString& text, QString& error)
{
    if (!isPlainFileOrAbsent(path, error))
        return false;
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
