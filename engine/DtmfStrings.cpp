/*
 * Joins DTMF keys into dial strings as events arrive, timed by the input's own clock.
 */
#include "DtmfStrings.h"

void DtmfStrings::take(const DetectedEvent& event, std::vector<DetectedEvent>& out)
{
    if (event.kind != DetectedEvent::Kind::Dtmf) {
        finish(out);
        out.push_back(event);
        return;
    }
    // The gap runs from the end of the string so far to the key's start. A string ending at 3.0 s
    // takes a key at 4.2 s (gap 1.2 ≤ 1.5), and its length then stretches to that key's end.
    if (string_ && event.start - (string_->start + string_->seconds) <= kGap) {
        string_->key += event.key;
        string_->seconds = event.start + event.seconds - string_->start;
        return;
    }
    finish(out);
    string_ = event;
}

void DtmfStrings::heardUntil(double seconds, std::vector<DetectedEvent>& out)
{
    // Ends the string only once more than kGap has been heard with no key after it.
    if (string_ && seconds - (string_->start + string_->seconds) > kGap)
        finish(out);
}

void DtmfStrings::finish(std::vector<DetectedEvent>& out)
{
    if (string_)
        out.push_back(*string_);
    string_.reset();
}
