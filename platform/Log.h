#pragma once

#include <functional>
#include <string>

// One free-text line per event on standard error. Tests may divert the lines.
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void line(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void write(const std::string& text);

    // An empty sink restores standard error.
    static void setSink(Sink sink);
};
