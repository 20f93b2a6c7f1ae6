/*
 * Checks how EventText renders a DetectedEvent: json gives one object per event for programs, and
 * line gives fixed columns for people, with the time formatted by sinceStart. timeOfDay is checked
 * separately under a fixed local zone. The small builders set only the fields that each kind of
 * event uses.
 */
#include "EventText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Leaves kind at its default, which the expected JSON shows to be dtmf.
DetectedEvent dtmf(double start, double seconds, const char* key)
{
    DetectedEvent event;
    event.start = start;
    event.seconds = seconds;
    event.key = key;
    return event;
}

DetectedEvent selcall(double start, double seconds, const char* standard, const char* code)
{
    DetectedEvent event;
    event.kind = DetectedEvent::Kind::Selcall;
    event.start = start;
    event.seconds = seconds;
    event.standard = standard;
    event.code = code;
    return event;
}

DetectedEvent tone(double start, double seconds, int hz)
{
    DetectedEvent event;
    event.kind = DetectedEvent::Kind::Tone;
    event.start = start;
    event.seconds = seconds;
    event.hz = hz;
    return event;
}

} // namespace

// One event, three forms: the JSON a program reads, and the line a person reads, in columns.
TEST(EventText, JsonAndLinesOfEachKind)
{
    // The cases pin down the rounding and carrying: 1.2344 s shows as 1.234 and 0.0704 s as 70 ms,
    // 59.9996 s carries to 00:01:00.000, and 3725.5 s becomes 01:02:05.500.
    const struct {
        DetectedEvent event;
        const char* json;
        const char* line;
    } cases[] = {
        {dtmf(1.2344, 0.0704, "5"), R"({"t": 1.234, "kind": "dtmf", "key": "5", "ms": 70})", "00:00:01.234  DTMF     5"},
        {dtmf(0, 0.0396, "#"), R"({"t": 0.000, "kind": "dtmf", "key": "#", "ms": 40})", "00:00:00.000  DTMF     #"},
        {selcall(0.4, 0.35, "zvei1", "11233"), R"({"t": 0.400, "kind": "selcall", "standard": "zvei1", "code": "11233", "ms": 350})",
         "00:00:00.400  ZVEI-1   11233"},
        {selcall(3725.5, 0.5, "ccir1", "12345"), R"({"t": 3725.500, "kind": "selcall", "standard": "ccir1", "code": "12345", "ms": 500})",
         "01:02:05.500  CCIR-1   12345"},
        {tone(0.3, 2.0104, 1750), R"({"t": 0.300, "kind": "tone", "hz": 1750, "ms": 2010})", "00:00:00.300  TONE     1750 Hz  2.01 s"},
        {tone(59.9996, 0.3, 2135), R"({"t": 60.000, "kind": "tone", "hz": 2135, "ms": 300})", "00:01:00.000  TONE     2135 Hz  0.30 s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventText::json(c.event), c.json);
        EXPECT_EQ(EventText::line(c.event, EventText::sinceStart(c.event.start)), c.line);
    }
}

TEST(EventText, TimeOfDayIsLocalToTheMillisecond)
{
    const char* zone = std::getenv("TZ");
    const std::string before = zone ? zone : "";
    // Remembers any existing TZ so it can be restored, and calls tzset so the C library reads the
    // new zone at once.
    setenv("TZ", "TST-2", 1); // two hours east, in POSIX form: no zone files needed
    tzset();
    const std::chrono::system_clock::time_point when{std::chrono::milliseconds(1781352271205)}; // 12:04:31.205 UTC
    EXPECT_EQ(EventText::timeOfDay(when), "14:04:31.205");
    // Puts the original TZ back, or unsets it if there was none, and calls tzset again so later
    // tests see the zone they started with.
    zone ? setenv("TZ", before.c_str(), 1) : unsetenv("TZ");
    tzset();
}
