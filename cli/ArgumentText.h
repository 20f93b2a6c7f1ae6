#pragma once

#include <optional>
#include <string>

// A shell argument's text read as what an option needs: whole, in bounds, or not at all.
namespace ArgumentText {

// Bytes that are not UTF-8 become U+FFFD, which is then named as a character without a tone.
std::u16string fromUtf8(const std::string& text);
// The whole text as a finite number from low to high; nothing for anything else.
std::optional<double> parseReal(const std::string& text, double low, double high);
std::optional<int> parseInteger(const std::string& text, int low, int high);
// A bound as a person writes it: 0.5, 3600, no trailing zeros.
std::string trimmed(double value);

} // namespace ArgumentText
