#include "ArgumentText.h"

#include <QString>

#include <charconv>
#include <cmath>

namespace {

template <typename T>
bool parseNumber(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

std::u16string ArgumentText::fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String();
}

std::optional<double> ArgumentText::parseReal(const std::string& text, double low, double high)
{
    double value = 0;
    if (!parseNumber(text, value) || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<int> ArgumentText::parseInteger(const std::string& text, int low, int high)
{
    int value = 0;
    if (!parseNumber(text, value) || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string ArgumentText::trimmed(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}
