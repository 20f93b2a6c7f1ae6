#pragma once

class ToneEngine;
class SonaroWindow;

// The window's life around the engine: the program's own start and end, which the tests run too.
namespace WindowLife {

// Reaches the radio and the sound device in the background, and shows
// the window. The settings themselves load when the application becomes active.
void begin(SonaroWindow& window);
// After the window closed: a sequence still playing ends at its step and fades out before anything
// it uses is gone, then the radio is released after the last tone's tail, never left keyed.
void end(ToneEngine& engine);

} // namespace WindowLife
