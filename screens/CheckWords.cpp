#include "CheckWords.h"

#include "CallLogRow.h"

#include <QStringList>

QString CheckWords::heard(const CheckedCall& call)
{
    if (!call.checked)
        return tr("Not checked: %1").arg(QString::fromStdString(call.problem));
    if (call.verdict.heardAsSent)
        return tr("Heard as sent");
    const QString what = QString::fromStdString(call.verdict.heard);
    QString words = tr("Not heard as sent: heard %1").arg(what.isEmpty() ? tr("nothing") : what);
    QStringList others;
    for (const DetectedEvent& event : call.verdict.others) {
        const HeardCall other = CallLogRow::callFrom(event, 0);
        others << CallLogRow::kindLabel(other) + QLatin1Char(' ') + CallLogRow::codeText(other);
    }
    if (!others.isEmpty())
        words += tr(", and also %1").arg(others.join(QStringLiteral(", ")));
    return words;
}

QString CheckWords::line(const CheckedCall& call)
{
    return (good(call) ? QStringLiteral("✓ ") : QStringLiteral("⚠ ")) + heard(call);
}
