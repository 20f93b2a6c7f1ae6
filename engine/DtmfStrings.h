#pragma once

#include "DetectedEvent.h"

#include <optional>
#include <vector>

// DTMF keys heard close together, joined into the dial string they make: the call log shows
// "0049301234567" once, not thirteen keys. A string ends when no key follows within kGap, on the
// input's own time, so what is joined never depends on when the listener ran.
class DtmfStrings {
public:
    static constexpr double kGap = 1.5;

    // A key joins the string under way or starts one; anything else ends the string and follows it.
    void take(const DetectedEvent& event, std::vector<DetectedEvent>& out);
    // The input has been heard up to this many seconds from its start.
    void heardUntil(double seconds, std::vector<DetectedEvent>& out);
    // The input ended: the string under way is complete.
    void finish(std::vector<DetectedEvent>& out);

private:
    std::optional<DetectedEvent> string_;
};
