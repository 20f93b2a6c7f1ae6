/*
 * Starts the window by reaching the radio, watching sound, then showing it; ends it by silencing
 * the engine and waiting for the fade before releasing the transmitter.
 */
#include "WindowLife.h"

#include "AudioOutput.h"
#include "ToneEngine.h"
#include "SonaroWindow.h"
#include "Transmitter.h"

void WindowLife::begin(SonaroWindow& window)
{
    window.connectRadio();
    window.watchSound();
    window.showFirst();
    window.activateWindow();
}

void WindowLife::end(ToneEngine& engine)
{
    engine.shutdown();
    engine.output().waitUntilSilent();
    if (const std::shared_ptr<Transmitter> transmitter = engine.transmitter())
        transmitter->finish();
    engine.setTransmitter(nullptr);
}
