/*
 * Holds a fixed table of nine standards and turns their ids and digit tables into what the
 * receiver listens for. Lookup ignores case, '-' and '_'. For ZVEI-1, a second listening entry is
 * added at the configured step when that step strays too far from the nominal length.
 */
#include "SelcallStandards.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// "0" to "9"
constexpr std::array<int32_t, 10> kZveiDigits{2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200};
// ZVEI lowered by one step, clear of the voting tones above 2600 Hz.
constexpr std::array<int32_t, 10> kDepressedZveiDigits{2200, 970, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000};
constexpr std::array<int32_t, 10> kCcirDigits{1981, 1124, 1197, 1275, 1358, 1446, 1540, 1640, 1747, 1860};
constexpr std::array<int32_t, 10> kEiaDigits{600, 741, 882, 1023, 1164, 1305, 1446, 1587, 1728, 1869};

// Order matters: zvei1() returns the first entry.
constexpr std::array<SelcallStandard, SelcallStandards::kCount> kStandards{{
    {"zvei1", "ZVEI-1", kZveiDigits, 2600, 0.070, 0},
    {"zvei2", "ZVEI-2", kZveiDigits, 970, 0.070, 0},
    {"zvei3", "ZVEI-3", kZveiDigits, 970, 0.070, 0},
    {"dzvei", "DZVEI", kDepressedZveiDigits, 2400, 0.070, 0},
    {"pzvei", "PZVEI", kZveiDigits, 2600, 0.070, 0},
    {"ccir1", "CCIR-1", kCcirDigits, 2110, 0.100, 0},
    {"ccir2", "CCIR-2", kCcirDigits, 2110, 0.070, 0},
    {"eea", "EEA", kCcirDigits, 2110, 0.040, 0},
    {"eia", "EIA", kEiaDigits, 459, 0.033, 0},
}};

// "CCIR_1" and "Ccir-1" both fold to "ccir1", matching the table's ids, which are already lower
// case without separators.
std::string folded(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        if (c != '-' && c != '_')
            result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

} // namespace

const std::array<SelcallStandard, SelcallStandards::kCount>& SelcallStandards::all()
{
    return kStandards;
}

const SelcallStandard& SelcallStandards::zvei1()
{
    return kStandards[0];
}

const SelcallStandard* SelcallStandards::find(std::string_view id)
{
    const std::string wanted = folded(id);
    for (const SelcallStandard& standard : kStandards) {
        if (standard.id == wanted)
            return &standard;
    }
    return nullptr;
}

std::string SelcallStandards::idList()
{
    std::string list;
    for (const SelcallStandard& standard : kStandards) {
        if (!list.empty())
            list += ", ";
        list += standard.id;
    }
    return list;
}

SelcallListening SelcallStandards::listening(const SelcallStandard& standard)
{
    SelcallListening listening;
    listening.id = std::string(standard.id);
    std::copy(standard.digitFrequencies.begin(), standard.digitFrequencies.end(), listening.digits.begin());
    listening.repeat = standard.repeatFrequency;
    listening.toneSeconds = standard.toneSeconds;
    listening.firstToneSeconds = standard.firstToneSeconds;
    return listening;
}

// Unknown ids are skipped without a log line; an id given twice gives two entries.
std::vector<SelcallListening> SelcallStandards::listening(const std::vector<std::string>& ids, double zvei1Step)
{
    // Beyond this share of the nominal length the receiver no longer takes a tone for the standard's.
    constexpr double kLengthTolerance = 0.15;
    std::vector<SelcallListening> all;
    for (const std::string& id : ids) {
        const SelcallStandard* standard = find(id);
        if (!standard)
            continue;
        all.push_back(listening(*standard));
        const bool zvei = standard->id == zvei1().id;
        // With 0.070 s nominal the tolerance is 0.0105 s. A step of 0.100 differs by 0.030 and
        // adds an entry, while 0.075 differs by 0.005 and adds none. A step of 0 or less never
        // adds one.
        if (zvei && zvei1Step > 0 && std::abs(zvei1Step - standard->toneSeconds) > kLengthTolerance * standard->toneSeconds) {
            // A copy of the entry just added, differing only in its tone length.
            all.push_back(all.back());
            all.back().toneSeconds = zvei1Step;
        }
    }
    return all;
}
