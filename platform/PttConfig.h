#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the transmitter is keyed, in the one-line form the command line and the store use:
// "rig:MODEL:PORT" (a Hamlib rig model, by CAT), "rts:PORT" or "dtr:PORT" (a serial line),
// "cm108:PORT" (a CM108 sound interface's GPIO), "gpio:PIN", "rigctld:HOST:PORT", "vox" (a radio
// keyed by its own voice operation, woken by a lead-in tone), or "none".
struct PttConfig {
    enum class Kind { None, Rig, Rts, Dtr, Cm108, Gpio, Rigctld, Vox };

    // A lead-in long and loud enough to open the voice operation of common radios.
    static constexpr double kLeadInSeconds = 0.3;
    static constexpr double kLeadInLevel = 1.0; // of the tones' own level

    Kind kind = Kind::None;
    int rigModel = 0;  // Rig: Hamlib's model number
    std::string port;  // a device path, a GPIO pin, HOST:PORT, or Vox's "SECONDS[:LEVEL]"
    double leadIn = kLeadInSeconds; // Vox
    double leadInLevel = kLeadInLevel;

    // On an error returns nullopt and sets error to one line that names the forms there are.
    static std::optional<PttConfig> parse(std::string_view text, std::string& error);
    // The form parse() reads back.
    std::string text() const;
    bool keys() const { return kind != Kind::None; }
};
