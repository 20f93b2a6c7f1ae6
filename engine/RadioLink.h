#pragma once

#include "PttConfig.h"
#include "TransmitTiming.h"

#include <memory>
#include <string>

class Transmitter;

// The transmitter a push-to-talk configuration gives.
class RadioLink {
public:
    // nullptr when nothing is to be keyed. When the line cannot be opened, error says why in one
    // line and the transmitter returned refuses every transmission with that reason: tones are
    // then not sent at all, rather than sent unkeyed.
    static std::shared_ptr<Transmitter> connect(const PttConfig& ptt, const TransmitTiming& timing, std::string& error);
};
