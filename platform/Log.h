#pragma once

#include <functional>
#include <string>
#include <string_view>

// One free-text line per event on standard error. Tests may divert the lines.
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void line(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Control characters reach neither the terminal nor the sink raw: they are written as \xNN.
    static void write(const std::string& text);

    // An empty sink restores standard error.
    static void setSink(Sink sink);
    // Drops the "DEBUG: " lines, for a quiet command line.
    static void setQuiet(bool quiet);
    // Put before every other line on standard error, so a shell user sees who is speaking.
    static void setPrefix(std::string prefix);

    static std::string escaped(std::string_view text);
    // One UTF-16 unit as UTF-8 text; a lone surrogate half has no text of its own and reads U+FFFD.
    static std::string utf8(char16_t unit);
};
