#pragma once

#include <cstdint>

// When the transmitter is keyed around what sounds, in seconds.
struct TransmitTiming {
    double delay = 0.2;  // from keying to the first tone: the radio needs it to come up to power
    double tail = 0.05;  // from the last tone's end to unkeying: the last fade goes out whole
    double limit = 60.0; // the longest transmission before the watchdog unkeys
    // How long past the tail's end a release waits for a sound clock that stopped moving (its
    // device failed) before it releases anyway.
    double stalledClockGrace = 1.0;
    // How long a keying waits for the radio to take it before nothing is sent.
    double answer = 3.0;
    // While keyed, how often a radio that can say is asked whether it still is.
    double checkKeyed = 1.0;
    // A radio keyed by voice hears a lead-in tone through the delay, at this share of the tones'
    // level; 0 for none.
    double leadInLevel = 0;
    // Below every tone of every standard and above the tones that keep a repeater's squelch open,
    // so that a receiver decodes nothing from it.
    static constexpr int32_t kLeadInHz = 330;
};
