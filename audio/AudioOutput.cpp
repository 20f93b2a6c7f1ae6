/*
 * Outputs without a clock of their own share one static SleeperClock.
 */
#include "AudioOutput.h"

#include "SleeperClock.h"

SoundClock& AudioOutput::clock()
{
    static SleeperClock threadsClock;
    return threadsClock;
}
