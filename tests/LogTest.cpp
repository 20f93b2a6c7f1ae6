/*
 * Checks the logging helper: escaped() writes control characters out as visible escapes while
 * readable text, including multi-byte letters, stays as it is, and line() formats a message and
 * hands it to a replaceable sink, where quiet mode drops the DEBUG line and keeps the other.
 */
#include "Log.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Log, ControlCharactersAreWrittenOut)
{
    const struct {
        std::string raw;
        std::string shown;
    } cases[] = {
        {"plain 123*#", "plain 123*#"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\tnew\nline\r", "tab\\x09new\\x0aline\\x0d"},
        {"del\x7f", "del\\x7f"},
        {"csi \xc2\x9b" "2J", "csi \\u009b2J"},   // the eight-bit escape, in UTF-8
        {"\xc3\xa9 \xc2\xa0", "\xc3\xa9 \xc2\xa0"}, // letters and no-break space stay
        {"cut \xc2", "cut \xc2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Log::escaped(c.raw), c.shown);
}

TEST(Log, QuietDropsOnlyTheDebugLines)
{
    std::vector<std::string> lines;
    // The sink is set before any line is written so every line reaches the vector, and it is
    // cleared again before the test ends because the lambda holds a reference to this local
    // vector.
    Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    Log::setQuiet(true);
    Log::line("DEBUG: now playing key char: %s", "1");
    Log::line("Cannot open the sound device: %s", "gone\x1b");
    Log::setQuiet(false);
    Log::line("DEBUG: now playing key char: %s", "2");
    Log::setSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"Cannot open the sound device: gone\\x1b", "DEBUG: now playing key char: 2"}));
}
