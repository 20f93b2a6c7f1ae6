#pragma once

#include "PttConfig.h"
#include "TransmitTiming.h"

#include <memory>
#include <string>

class Transmitter;

// The transmitter a push-to-talk configuration gives, not yet connected: its own thread opens the
// line and tells how that goes. nullptr when nothing is to be keyed.
class RadioLink {
public:
    // A setting that could not be read (problem says why) gives a transmitter that refuses every
    // transmission with that reason: tones are then not sent at all, rather than sent unkeyed.
    static std::shared_ptr<Transmitter> connect(const PttConfig& ptt, const TransmitTiming& timing,
                                                const std::string& problem = {});
};
