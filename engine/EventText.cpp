/*
 * Writes detected events as JSON lines and as aligned text lines, and formats times to the
 * millisecond. Both forms share the same label and rounding helpers.
 */
#include "EventText.h"

#include "SelcallStandards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

long milliseconds(double seconds)
{
    // Rounds to the nearest millisecond, so 0.0704 s becomes 70.
    return std::lround(seconds * 1000);
}

std::string clockText(long hours, long minutes, long seconds, long millis)
{
    char text[96]; // room for any long, though hours of a day or a file take two digits or so
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%03ld", hours, minutes, seconds, millis);
    return text;
}

} // namespace

std::string EventText::json(const DetectedEvent& event)
{
    char start[32];
    // t keeps three decimals, i.e. millisecond resolution.
    std::snprintf(start, sizeof start, "%.3f", event.start);
    std::string text = std::string("{\"t\": ") + start + ", \"kind\": ";
    switch (event.kind) {
    case DetectedEvent::Kind::Dtmf:
        text += "\"dtmf\", \"key\": \"" + event.key + "\"";
        break;
    case DetectedEvent::Kind::Selcall:
        text += "\"selcall\", \"standard\": \"" + event.standard + "\", \"code\": \"" + event.code + "\"";
        break;
    case DetectedEvent::Kind::Tone:
        text += "\"tone\", \"hz\": " + std::to_string(event.hz);
        break;
    }
    // The length in "ms" is rounded to a whole millisecond.
    return text + ", \"ms\": " + std::to_string(milliseconds(event.seconds)) + "}";
}

std::string EventText::label(const DetectedEvent& event)
{
    switch (event.kind) {
    case DetectedEvent::Kind::Dtmf:
        return "DTMF";
    case DetectedEvent::Kind::Selcall: {
        const SelcallStandard* standard = SelcallStandards::find(event.standard);
        // An unknown standard id is shown as it is, not dropped.
        return standard ? std::string(standard->name) : event.standard;
    }
    case DetectedEvent::Kind::Tone:
        return "TONE";
    }
    return {};
}

std::string EventText::what(const DetectedEvent& event)
{
    switch (event.kind) {
    case DetectedEvent::Kind::Dtmf:
        return event.key;
    case DetectedEvent::Kind::Selcall:
        return event.code;
    case DetectedEvent::Kind::Tone:
        return std::to_string(event.hz) + " Hz";
    }
    return {};
}

std::string EventText::line(const DetectedEvent& event, const std::string& time)
{
    std::string text = time + "  " + label(event);
    // Pads the label to nine characters after the time's two spaces, so values line up. "DTMF"
    // gets five spaces of padding; a label of nine or more characters still gets one.
    text.resize(std::max(text.size() + 1, time.size() + 11), ' ');
    text += what(event);
    // Only tones show their length, to two decimals.
    if (event.kind == DetectedEvent::Kind::Tone) {
        char length[32];
        std::snprintf(length, sizeof length, "  %.2f s", event.seconds);
        text += length;
    }
    return text;
}

std::string EventText::sinceStart(double seconds)
{
    // Negative times become 00:00:00.000. Hours are not wrapped at 24, so 90000 s shows as
    // 25:00:00.000.
    const long total = milliseconds(std::max(0.0, seconds));
    // 62.345 s gives 62345 ms, so 0 hours, 1 minute, 2 seconds and 345 ms: "00:01:02.345".
    return clockText(total / 3600000, total / 60000 % 60, total / 1000 % 60, total % 1000);
}

std::string EventText::timeOfDay(std::chrono::system_clock::time_point when)
{
    const auto since = when.time_since_epoch();
    const std::time_t whole = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    const long millis = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
    std::tm local {};
    // POSIX localtime_r fills a local copy, so no shared static result is involved.
    localtime_r(&whole, &local);
    return clockText(local.tm_hour, local.tm_min, local.tm_sec, millis);
}
