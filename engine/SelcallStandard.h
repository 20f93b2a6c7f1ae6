#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// One five-tone selective-call standard: a tone for each digit, the repeat tone that stands for
// "the digit before once more", and how long the tones last.
struct SelcallStandard {
    std::string_view id;   // as the command line, the store and the saved codes name it
    std::string_view name; // as shown
    std::array<int32_t, 10> digitFrequencies; // Hz, for "0" to "9"
    int32_t repeatFrequency;                  // Hz
    double toneSeconds;                       // the nominal length of each tone
    double firstToneSeconds;                  // 0 when the first tone is as long as the others

    // No tone for anything but a digit.
    constexpr std::optional<int32_t> frequencyOf(char16_t character) const
    {
        if (character < u'0' || character > u'9')
            return std::nullopt;
        return digitFrequencies[static_cast<size_t>(character - u'0')];
    }
};
