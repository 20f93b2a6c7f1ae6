#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct ZveiDigit {
    char16_t character;
    int32_t frequency; // Hz
};

// ZVEI-1 tones of the ten digits, and the repeat tone that stands for "same as before".
class ZveiTable {
public:
    static constexpr int32_t kRepeatFrequency = 2600;

    static constexpr std::array<ZveiDigit, 10> digits{{
        {u'1', 1060}, {u'2', 1160}, {u'3', 1270}, {u'4', 1400}, {u'5', 1530},
        {u'6', 1670}, {u'7', 1830}, {u'8', 2000}, {u'9', 2200}, {u'0', 2400},
    }};

    // No tone for anything but a digit.
    static constexpr std::optional<int32_t> frequencyOf(char16_t character)
    {
        for (const ZveiDigit& digit : digits) {
            if (digit.character == character)
                return digit.frequency;
        }
        return std::nullopt;
    }
};
