#include "CallLogRow.h"

#include "CheckWords.h"
#include "DetectedEvent.h"
#include "SelcallStandards.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTreeWidgetItem>

#include <cmath>

QString CallLogRow::kindLabel(const HeardCall& call)
{
    if (call.kind == QLatin1String("selcall")) {
        const SelcallStandard* standard = SelcallStandards::find(call.standard.toStdString());
        return standard ? QString::fromUtf8(standard->name.data(), static_cast<qsizetype>(standard->name.size())) : call.standard;
    }
    if (call.kind == QLatin1String("tone"))
        return QCoreApplication::translate("ListenScreen", "Call tone");
    return QStringLiteral("DTMF");
}

QString CallLogRow::codeText(const HeardCall& call)
{
    if (call.kind == QLatin1String("tone"))
        return QCoreApplication::translate("ListenScreen", "%1 Hz, %2 s").arg(call.code).arg(call.ms / 1000.0, 0, 'f', 1);
    return call.code;
}

// Today's calls by the time alone; the date as well for older ones, and always in the tip.
QTreeWidgetItem* CallLogRow::make(const HeardCall& call, const QString& name)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(call.atMs);
    const QString full = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString time = at.date() == QDate::currentDate() ? at.toString(QStringLiteral("HH:mm:ss")) : full;
    QString summary = QStringLiteral("%1 · %2 · %3").arg(time, kindLabel(call), codeText(call));
    if (!call.sent.isEmpty())
        summary += QLatin1Char('\n') + sentText(call);
    if (!name.isEmpty())
        summary += QLatin1Char('\n') + name;
    auto* row = new QTreeWidgetItem(QStringList{summary, kindLabel(call), codeText(call), name});
    row->setToolTip(0, full);
    if (!call.sent.isEmpty() && call.sent != QLatin1String(HeardCall::kVerified))
        row->setForeground(0, QColor(QStringLiteral("#e8830c")));
    return row;
}

QString CallLogRow::sentText(const HeardCall& call)
{
    if (call.sent.isEmpty())
        return {};
    if (call.sent == QLatin1String(HeardCall::kVerified))
        return QCoreApplication::translate("ListenScreen", "Sent ✓ heard as sent");
    return QCoreApplication::translate("ListenScreen", "Sent ⚠ %1").arg(call.heard);
}

HeardCall CallLogRow::sentCall(const CheckedCall& call)
{
    HeardCall sent;
    sent.atMs = call.atMs;
    sent.ms = call.ms;
    sent.kind = call.kind == CallCheck::Kind::Selcall ? QStringLiteral("selcall") : QStringLiteral("dtmf");
    sent.standard = QString::fromStdString(call.standardId);
    sent.code = QString::fromStdString(call.code);
    sent.sent = QLatin1String(!call.checked ? HeardCall::kNotChecked
                              : call.verdict.heardAsSent ? HeardCall::kVerified : HeardCall::kNotVerified);
    if (!CheckWords::good(call))
        sent.heard = CheckWords::heard(call);
    return sent;
}

HeardCall CallLogRow::callFrom(const DetectedEvent& event, qint64 atMs)
{
    HeardCall call;
    call.atMs = atMs;
    call.ms = static_cast<int>(std::lround(event.seconds * 1000));
    switch (event.kind) {
    case DetectedEvent::Kind::Dtmf:
        call.kind = QStringLiteral("dtmf");
        call.code = QString::fromStdString(event.key);
        break;
    case DetectedEvent::Kind::Selcall:
        call.kind = QStringLiteral("selcall");
        call.standard = QString::fromStdString(event.standard);
        call.code = QString::fromStdString(event.code);
        break;
    case DetectedEvent::Kind::Tone:
        call.kind = QStringLiteral("tone");
        call.code = QString::number(event.hz);
        break;
    }
    return call;
}
