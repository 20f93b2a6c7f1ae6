#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// How the sound device meets SDL and the sound server below it: what the server is told about the
// stream, ALSA's noise, the reasons SDL gives, and the opening itself.
namespace SdlAudioSetup {

// How deep the sound server's buffer is. Quick answers a finger on a key within a few tens of
// milliseconds; steady rides out a machine that stops this program for longer, where nobody
// waits on the first tone. A call is scheduled ahead anyway, so it always plays steady; the
// chosen buffering is what the rest gets (steady for everything from the command line).
// Chosen before the first opening.
enum class Buffering { Quick, Steady };
void setBuffering(Buffering buffering);
// What an opening for a call, or for anything else, is given.
Buffering bufferingFor(bool call);
// The silence each opening of the device begins with, in frames: a sound server's buffer fills
// before anything may sound.
int64_t streamLead(Buffering buffering);

// SDL's audio is started, opened, closed and stopped by several threads of ours (the sound device,
// the listener, a list of devices): one at a time, since SDL counts its users unguarded and takes
// a stream's name from a hint shared by all. Never held while anything waits for sound.
std::mutex& sdlLock();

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
SDL_AudioDeviceID openDevice(const std::string& name, Buffering buffering, void* userdata, SDL_AudioCallback callback);
// The same for a capture device, in 32-bit float mono at the rate given.
SDL_AudioDeviceID openCapture(const std::string& name, int rate, void* userdata, SDL_AudioCallback callback);
// At most how many frames an open device has taken from the callback that a listener has not
// heard yet: the server's buffer and the period in hand. 0 for the drivers that hold none.
int64_t framesUnheard(Buffering buffering);

} // namespace SdlAudioSetup
