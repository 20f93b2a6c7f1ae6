#pragma once

#include <QString>

// One entry of the call log: something the receiver heard, when, and how long it sounded.
struct HeardCall {
    qint64 atMs = 0;  // when its first tone was heard, milliseconds since 1970 (UTC)
    QString kind;     // "dtmf", "selcall" or "tone"
    QString standard; // a selective call's standard id
    QString code;     // the DTMF key, the selective call's digits, or the tone's Hz
    int ms = 0;       // how long it sounded

    bool operator==(const HeardCall&) const = default;
};
