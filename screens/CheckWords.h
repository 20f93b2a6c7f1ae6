#pragma once

#include "CheckedCall.h"

#include <QCoreApplication>
#include <QString>

// How a call heard back is told on the screens: "✓ Heard as sent", or a warning with what was
// heard instead, or why it could not be heard back. In the window's language.
class CheckWords {
    Q_DECLARE_TR_FUNCTIONS(CheckWords)

public:
    static bool good(const CheckedCall& call) { return call.checked && call.verdict.heardAsSent; }
    // With its sign.
    static QString line(const CheckedCall& call);
    // Without it: what was heard, or why nothing could be.
    static QString heard(const CheckedCall& call);
};
