#pragma once

#include <QString>

// One entry of the call log: something the receiver heard, when, and how long it sounded; or a
// call Sonaro sent and heard back from its own output.
struct HeardCall {
    static constexpr const char* kVerified = "verified";
    static constexpr const char* kNotVerified = "not verified";
    static constexpr const char* kNotChecked = "not checked";

    qint64 atMs = 0;  // when its first tone was heard, milliseconds since 1970 (UTC)
    QString kind;     // "dtmf", "selcall" or "tone"
    QString standard; // a selective call's standard id
    QString code;     // the DTMF key, the selective call's digits, or the tone's Hz
    int ms = 0;       // how long it sounded
    QString sent;     // empty for a call heard; for one sent: kVerified, kNotVerified or kNotChecked
    QString heard;    // for one sent and not verified: what was heard instead, or why it was not checked

    bool operator==(const HeardCall&) const = default;
};
