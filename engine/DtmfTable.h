#pragma once

#include <array>
#include <cstdint>

struct DtmfKey {
    char16_t character;
    int32_t lowFrequency;  // row group, Hz
    int32_t highFrequency; // column group, Hz
};

// The keypad's twelve keys in lookup order; a key's position is also its keypad tag.
class DtmfTable {
public:
    static constexpr std::array<DtmfKey, 12> keys{{
        {u'1', 697, 1209}, {u'2', 697, 1336}, {u'3', 697, 1477},
        {u'4', 770, 1209}, {u'5', 770, 1336}, {u'6', 770, 1477},
        {u'7', 852, 1209}, {u'8', 852, 1336}, {u'9', 852, 1477},
        {u'*', 941, 1209}, {u'0', 941, 1336}, {u'#', 941, 1477},
    }};

    // nullptr for a character without a key: letters, punctuation, spaces.
    static constexpr const DtmfKey* find(char16_t character)
    {
        for (const DtmfKey& key : keys) {
            if (key.character == character)
                return &key;
        }
        return nullptr;
    }
};
