#pragma once

#include "CallToneDecoder.h"
#include "Decimator.h"
#include "DetectedEvent.h"
#include "DtmfDetector.h"
#include "SelcallDecoder.h"
#include "ToneSegmenter.h"

#include <memory>
#include <vector>

// What to listen for.
struct Listening {
    bool dtmf = true;
    bool callTones = true;
    std::vector<SelcallListening> standards;
};

// Every detector over one stream of mono samples at one rate (8000 to 48000 Hz), brought down to
// 8000 Hz first. Events come as they end, each with its start and length in seconds from the
// start of the stream.
class Receiver {
public:
    Receiver(int rate, Listening listening);

    // Samples from -1 to 1, in blocks of any size: the events do not depend on it.
    void feed(const float* samples, size_t count, std::vector<DetectedEvent>& events);
    // The stream has ended: what still sounds ends here.
    void finish(std::vector<DetectedEvent>& events);

private:
    // The stream is heard in pieces of this many samples, whatever blocks it came in: the events
    // and their order depend on the stream alone.
    static constexpr size_t kPiece = 256;

    void hearDecimated(std::vector<DetectedEvent>& events);
    void hearPiece(const float* samples, size_t count, std::vector<DetectedEvent>& events);
    void pass(std::vector<DetectedEvent>& events);

    const int rate_; // the detectors'
    const Listening listening_;
    Decimator decimator_;
    std::vector<float> decimated_;
    DtmfDetector dtmf_;
    std::unique_ptr<ToneSegmenter> tones_;
    SelcallDecoder selcalls_;
    CallToneDecoder callTones_;
    std::vector<ToneSegmenter::Tone> heard_;
    std::vector<float> piece_;
    int64_t samples_ = 0;
};
