#pragma once

#include "CallCheck.h"

#include <cstdint>
#include <string>

// A call the window sent, heard back and judged: what the screens and the call log show of it.
struct CheckedCall {
    std::string from;           // who asked for the call
    CallCheck::Kind kind = CallCheck::Kind::Dtmf;
    std::string standardId;     // a selective call's
    std::string code;           // the keys or the code, as sent once
    bool twice = false;
    int64_t atMs = 0;           // when it started, milliseconds since 1970 (UTC)
    int ms = 0;                 // how long it took to send
    bool checked = false;       // heard back and judged; when not, problem says why
    std::string problem;
    CallCheck::Verdict verdict;
    int judgedAfterMs = 0;      // after the call's last tone was out
};
