#pragma once

#include "SelcallDecoder.h"
#include "SelcallStandard.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The standards receivers decode. Frequencies from the published tables; where those are silent on
// the repeat tone, it is the one decoders read as "repeat" (the table's "E").
class SelcallStandards {
public:
    static constexpr int kCount = 9;

    static const std::array<SelcallStandard, kCount>& all();
    // ZVEI-1, the default, whose tones keep the stored ZVEI step.
    static const SelcallStandard& zvei1();
    // nullptr for an unknown id. Case and a hyphen do not matter: "CCIR-1" finds "ccir1".
    static const SelcallStandard* find(std::string_view id);
    // "zvei1, zvei2, …", for messages.
    static std::string idList();
    // The standard as the receiver listens for it.
    static SelcallListening listening(const SelcallStandard& standard);
    // The known standards among ids, as the receiver listens for them. ZVEI-1 is heard at its own
    // length and also at the ZVEI step its calls go out with here, where that differs.
    static std::vector<SelcallListening> listening(const std::vector<std::string>& ids, double zvei1Step);
};
