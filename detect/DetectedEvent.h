#pragma once

#include <string>

// Something a detector heard: a DTMF key, a selective call's code, or a call tone.
struct DetectedEvent {
    enum class Kind { Dtmf, Selcall, Tone };

    Kind kind = Kind::Dtmf;
    double start = 0;   // seconds from the start of the input to the first tone
    double seconds = 0; // how long it sounded, first tone to last
    std::string key;      // a DTMF key: 0-9, A-D, * or #
    std::string standard; // a selective call's standard id, as selcall --standard takes it
    std::string code;     // a selective call's digits, repeats resolved
    int hz = 0;           // a call tone's nominal frequency
};
