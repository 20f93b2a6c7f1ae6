/*
 * Brings the input down to Decimator::kRate, regroups it into pieces of kPiece samples and lets
 * each enabled detector hear every piece. DTMF is heard directly. The ToneSegmenter cuts the piece
 * into tones, and pass hands them on to the selective call and call tone decoders. Events that
 * ended within one piece, or in finish, are sorted by their end before the next piece is heard.
 */
#include "Receiver.h"

#include <algorithm>

namespace {

// The segmenter's frequencies are each standard's ten digits and its repeat tone, plus the call
// tones. Duplicates are dropped because standards may share tones. The list is empty when there
// are no standards and no call tones, and then no segmenter is built.
std::vector<double> toneFrequencies(const Listening& listening)
{
    std::vector<double> all;
    for (const SelcallListening& standard : listening.standards) {
        all.insert(all.end(), standard.digits.begin(), standard.digits.end());
        all.push_back(standard.repeat);
    }
    if (listening.callTones)
        all.insert(all.end(), std::begin(CallToneDecoder::kTones), std::end(CallToneDecoder::kTones));
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// Only events from `from` onward are sorted, so earlier pieces' events stay as they were. The sort
// is stable, so equal ends keep the order they were reported in.
void inOrder(std::vector<DetectedEvent>& events, size_t from)
{
    std::stable_sort(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(),
                     [](const DetectedEvent& a, const DetectedEvent& b) { return a.start + a.seconds < b.start + b.seconds; });
}

} // namespace

// rate_ is the decimated rate, not the input's, and it is declared before dtmf_. listening_ is
// declared before selcalls_, which reads it after the move.
Receiver::Receiver(int rate, Listening listening)
    : rate_(Decimator::kRate)
    , listening_(std::move(listening))
    , decimator_(rate)
    , dtmf_(rate_)
    , selcalls_(listening_.standards)
{
    const std::vector<double> frequencies = toneFrequencies(listening_);
    if (!frequencies.empty())
        tones_ = std::make_unique<ToneSegmenter>(rate_, frequencies);
}

void Receiver::feed(const float* samples, size_t count, std::vector<DetectedEvent>& events)
{
    decimator_.feed(samples, count, decimated_);
    hearDecimated(events);
}

void Receiver::hearDecimated(std::vector<DetectedEvent>& events)
{
    const float* samples = decimated_.data();
    const size_t count = decimated_.size();
    // For example, if piece_ holds 200 samples and 100 arrive, 56 complete the piece, which is
    // heard and cleared, and the other 44 start the next piece.
    for (size_t at = 0; at < count;) {
        const size_t take = std::min(count - at, kPiece - piece_.size());
        piece_.insert(piece_.end(), samples + at, samples + at + take);
        at += take;
        if (piece_.size() == kPiece) {
            hearPiece(piece_.data(), piece_.size(), events);
            piece_.clear();
        }
    }
    decimated_.clear();
}

void Receiver::finish(std::vector<DetectedEvent>& events)
{
    decimator_.finish(decimated_);
    hearDecimated(events);
    // This is taken after the full pieces, so only the last partial piece and the closing events
    // are sorted together.
    const size_t before = events.size();
    hearPiece(piece_.data(), piece_.size(), events);
    piece_.clear();
    if (listening_.dtmf)
        dtmf_.finish(events);
    if (tones_) {
        tones_->finish(heard_);
        pass(events);
        selcalls_.finish(events);
    }
    inOrder(events, before);
}

// Each detector hears the piece; what ended in it is told in the order it ended.
void Receiver::hearPiece(const float* samples, size_t count, std::vector<DetectedEvent>& events)
{
    const size_t before = events.size();
    if (listening_.dtmf)
        dtmf_.feed(samples, count, events);
    if (tones_) {
        tones_->feed(samples, count, heard_);
        // This counts the samples the segmenter has heard, so samples_ / rate_ is the time
        // reached.
        samples_ += static_cast<int64_t>(count);
        pass(events);
        // A sequence is closed on time only while no tone sounds or waits for its successor.
        if (!tones_->sounding())
            selcalls_.advance(static_cast<double>(samples_) / rate_, events);
    }
    inOrder(events, before);
}

void Receiver::pass(std::vector<DetectedEvent>& events)
{
    for (const ToneSegmenter::Tone& tone : heard_) {
        if (!listening_.standards.empty())
            selcalls_.add(tone, events);
        if (listening_.callTones)
            callTones_.add(tone, events);
    }
    heard_.clear();
}
