#pragma once

#include "HeardCall.h"

class QTreeWidgetItem;
struct CheckedCall;
struct DetectedEvent;

// A heard call as the call log keeps and shows it: one cell that a phone's width shows whole (when, what and
// the code, then the saved name on a line of its own), and behind it a column each for the kind,
// the code and the name, for whoever reads them.
class CallLogRow {
public:
    // What the receiver detected, heard at the given time.
    static HeardCall callFrom(const DetectedEvent& event, qint64 atMs);
    // A call the window sent, as it was heard back.
    static HeardCall sentCall(const CheckedCall& call);
    // "Sent ✓", or "Sent ⚠" with what was heard; nothing for a call heard.
    static QString sentText(const HeardCall& call);
    static QTreeWidgetItem* make(const HeardCall& call, const QString& name);
    // "DTMF", the standard's name, or "Call tone".
    static QString kindLabel(const HeardCall& call);
    // The keys or the code; a call tone's pitch and length.
    static QString codeText(const HeardCall& call);
};
