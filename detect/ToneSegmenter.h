#pragma once

#include "SlidingWindow.h"
#include "ToneBank.h"

#include <complex>
#include <cstdint>
#include <vector>

// Cuts a stream of mono samples into single tones: stretches where one sine near one of the
// given frequencies carries most of the energy. Each tone is told once it has ended, with its
// measured frequency, where it starts and ends (seconds from the start of the input), and whether
// silence or another tone stood before it. A window holds a tone only while one sine carries most
// of its energy, so two tones at once, and noise, make none.
//
// A window of 12.8 ms is measured every quarter of it: the strongest of the given frequencies,
// then the tone's own frequency from how fast its phase turns, then how much of the window's
// energy a sine at that frequency holds.
class ToneSegmenter {
public:
    struct Tone {
        double hz = 0;
        double start = 0;
        double end = 0;
        bool afterSilence = true; // nothing sounded just before it (not another tone)
    };

    ToneSegmenter(int rate, const std::vector<double>& frequencies);

    // Samples from -1 to 1, in blocks of any size: the tones do not depend on it.
    void feed(const float* samples, size_t count, std::vector<Tone>& tones);
    // The input has ended: a tone still sounding ends here.
    void finish(std::vector<Tone>& tones);
    // A tone sounds, or one ended whose successor is not yet known.
    bool sounding() const { return run_.on || ended_.on; }

private:
    struct Run {
        bool on = false;
        double sum = 0;     // of the windows' frequencies
        double energy = 0;  // of the windows, summed
        int windows = 0;
        double start = 0;   // in samples, once known
        int64_t first = 0;  // the first samples of its first and last windows
        int64_t last = 0;
        bool afterSilence = true;
    };

    void analyse(std::vector<Tone>& tones);
    // The frequency of the tone the window holds, or 0.
    double toneOf(double energy);
    void takeOver(std::vector<Tone>& tones);
    double silentEnd(const Run& run) const;
    // The tone that ended, its end now known.
    void tell(const Run& run, double end, std::vector<Tone>& tones) const;

    const int rate_;
    SlidingWindow window_;
    ToneBank bank_;
    const int hop_;
    std::vector<std::complex<double>> bins_;
    std::vector<std::complex<double>> previous_;
    Run run_;     // sounding now
    Run ended_;   // ended, until it is known whether another tone took over from it
    double lowest_ = 0; // the quietest window since it ended
};
