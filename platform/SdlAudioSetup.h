#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// How the sound device meets SDL and the sound server below it: what the server is told about the
// stream, ALSA's noise, the reasons SDL gives, and the opening itself.
namespace SdlAudioSetup {

// ALSA's own diagnostics are dropped while SDL probes for a card, if SDL loaded it at all.
void quietenAlsa();
// Names and describes the stream to the servers, once, before SDL's audio starts.
void nameTheStream();
// The monitors of the outputs are among the inputs, for listening to what a device plays.
void offerMonitors();
// SDL's reason, with the sound server named where its absence is the real cause.
std::string explained(const std::string& error);
// The output devices SDL lists, by name, with SDL's audio already started.
std::vector<std::string> listOutputs();
// The output or capture devices there are, starting SDL's audio for the asking; none, with the
// reason (the sound server named where its absence is the cause), when there is none.
std::vector<std::string> deviceNames(bool capture, std::string& error);
// Opens the named device (empty: the default) for 16-bit mono at the sound clock's rate, pulled
// through the callback; 0 when SDL refuses.
SDL_AudioDeviceID openDevice(const std::string& name, void* userdata, SDL_AudioCallback callback);

} // namespace SdlAudioSetup
