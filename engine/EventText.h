#pragma once

#include "DetectedEvent.h"

#include <chrono>
#include <string>

// What the receiver heard, written for a person and for a program. The same JSON goes to standard
// output, to the call log and to an MQTT broker.
namespace EventText {

// `{"t": 1.234, "kind": "dtmf", "key": "5", "ms": 70}`, with "standard" and "code" for a
// selective call and "hz" for a call tone; t is seconds from the start of the input.
std::string json(const DetectedEvent& event);
// `12:04:31.205  DTMF     5`, `12:04:33.870  ZVEI-1   11233`, `12:04:40.112  TONE     1750 Hz  2.01 s`.
std::string line(const DetectedEvent& event, const std::string& time);
// The kind as the line shows it: DTMF, TONE or the standard's name.
std::string label(const DetectedEvent& event);
// What was heard: the key, the code or the frequency.
std::string what(const DetectedEvent& event);

// Seconds from the start of an input as a time of day would be written: 00:01:02.345.
std::string sinceStart(double seconds);
// The local time of day to the millisecond.
std::string timeOfDay(std::chrono::system_clock::time_point when);

} // namespace EventText
