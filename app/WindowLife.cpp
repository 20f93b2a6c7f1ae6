#include "WindowLife.h"

#include "AudioOutput.h"
#include "SonaroAppDelegate.h"
#include "SonaroWindow.h"
#include "Transmitter.h"

void WindowLife::begin(SonaroAppDelegate& engine, SonaroWindow& window)
{
    engine.applicationDidFinishLaunchingWithOptions();
    window.connectRadio();
    window.watchSound();
    window.showFirst();
    window.activateWindow();
}

void WindowLife::end(SonaroAppDelegate& engine)
{
    engine.shutdown();
    AudioOutput::shared().waitUntilSilent();
    if (const std::shared_ptr<Transmitter> transmitter = engine.transmitter())
        transmitter->finish();
    engine.setTransmitter(nullptr);
}
