/*
 * Walks a rendering frame by frame, checking it against tones resynthesised here. Each run after
 * silence begins with a fade-in, then holds one or more tones. Each tone must equal its
 * synthesised tone sample for sample until it fades out or crossfades into the next. Tones caches
 * one second of synthesised tone per set of frequencies and maps any frame onto it by its distance
 * from the tone's start. The first mismatch sets error and returns the tones found so far.
 */
#include "ToneTimeline.h"

#include "Mixer.h"
#include "ToneProbe.h"
#include "ToneSynthesis.h"
#include "WavImage.h"

#include <map>
#include <optional>

namespace {

constexpr int64_t kFade = Mixer::kFadeFrames;
constexpr int64_t kRate = 44100;
// Long enough to tell DTMF's neighbouring rows apart, short enough for a 40 ms tone.
constexpr size_t kProbeFrames = 1024;

class Tones {
public:
    Tones(const std::vector<int16_t>& frames, float gain, const std::vector<int>& candidates)
        : x_(frames)
        , gain_(gain)
        , candidates_(candidates)
    {
    }

    int64_t size() const { return static_cast<int64_t>(x_.size()); }
    int16_t at(int64_t frame) const { return x_[static_cast<size_t>(frame)]; }

    // Probes 1024 frames from the given frame on; it gives nothing when that window would pass
    // either end of the rendering.
    std::vector<int> frequenciesFrom(int64_t frame) const
    {
        if (frame < 0 || frame + static_cast<int64_t>(kProbeFrames) > size())
            return {};
        const std::vector<int16_t> probe(x_.begin() + frame, x_.begin() + frame + kProbeFrames);
        return candidates_.empty() ? ToneProbe::frequenciesIn(probe) : ToneProbe::frequenciesIn(probe, candidates_);
    }

    // The tone started on `start`, at full level, on the frame.
    int32_t reference(const std::vector<int>& frequencies, int64_t start, int64_t frame)
    {
        const std::vector<int16_t>& tone = synthesised(frequencies);
        // The offset wraps every kRate frames, so a tone longer than one second is compared as
        // repeating the cached second.
        return tone[static_cast<size_t>((frame - start) % kRate)];
    }

    // The same, weighted as the mixer weighs it in a fade.
    int32_t faded(const std::vector<int>& frequencies, int64_t start, int64_t frame, int64_t weight)
    {
        // The weight is linear out of kFade: weight 0 gives 0 and weight kFade gives the full
        // reference, with integer division truncating toward zero.
        return static_cast<int32_t>(reference(frequencies, start, frame) * weight / kFade);
    }

private:
    const std::vector<int16_t>& synthesised(const std::vector<int>& frequencies)
    {
        auto found = cache_.find(frequencies);
        if (found != cache_.end())
            return found->second;
        std::vector<float> samples(kRate);
        // Any other count of frequencies leaves the synthesised second silent.
        if (frequencies.size() == 2)
            ToneSynthesis::dualTone(samples.data(), kRate, frequencies[0], frequencies[1], gain_);
        else if (frequencies.size() == 1)
            ToneSynthesis::singleTone(samples.data(), kRate, frequencies[0], gain_);
        std::vector<int16_t> converted(kRate);
        for (size_t i = 0; i < samples.size(); ++i)
            converted[i] = WavImage::sampleFromFloat(samples[i]);
        return cache_.emplace(frequencies, std::move(converted)).first->second;
    }

    const std::vector<int16_t>& x_;
    const float gain_;
    const std::vector<int>& candidates_;
    std::map<std::vector<int>, std::vector<int16_t>> cache_;
};

std::string describe(const char* what, int64_t frame)
{
    return std::string(what) + " at frame " + std::to_string(frame);
}

} // namespace

std::vector<HeardTone> ToneTimeline::measure(const std::vector<int16_t>& frames, float gain, std::string& error,
                                             const std::vector<int>& candidates)
{
    Tones x(frames, gain, candidates);
    std::vector<HeardTone> heard;
    error.clear();
    int64_t from = 0;
    for (;;) {
        int64_t onset = from;
        while (onset < x.size() && x.at(onset) == 0)
            ++onset;
        if (onset == x.size())
            return heard;
        // The fade-in's first frame weighs nothing: the tone began the frame before it was heard.
        int64_t start = onset - 1;
        // The frequencies are probed just after the fade-in, where the tone is at full level.
        std::vector<int> frequencies = x.frequenciesFrom(start + kFade);
        for (int64_t j = 0; j < kFade; ++j) {
            if (x.at(start + j) != x.faded(frequencies, start, start + j, j)) {
                error = describe("a tone that does not fade in as one", start);
                return heard;
            }
        }
        // One tone after another, as long as each hands over to the next in a crossfade.
        for (;;) {
            // This is empty when the probe window would run past the rendering, such as a tone
            // that ends within 1024 frames of the end.
            if (frequencies.empty()) {
                error = describe("no frequency to tell", start);
                return heard;
            }
            int64_t flatEnd = start + kFade;
            while (flatEnd < x.size() && x.at(flatEnd) == x.reference(frequencies, start, flatEnd))
                ++flatEnd;
            // Not even one frame after the fade-in is at full level.
            if (flatEnd == start + kFade) {
                error = describe("a tone unlike the synthesised one", start);
                return heard;
            }
            // The fade-out begins on a frame still at full level; a few quiet frames after it
            // may match by chance, so the candidates go back one fade.
            std::optional<int64_t> end;
            std::vector<int> next;
            // The candidates run from flatEnd - 1 back to no earlier than the end of the fade-in,
            // at most kFade + 1 frames in all.
            for (int64_t candidate = flatEnd - 1; candidate >= std::max(start + kFade, flatEnd - 1 - kFade); --candidate) {
                // A fade-out that would run past the rendering's end cannot be checked, so that
                // candidate is skipped.
                if (candidate + kFade > x.size())
                    continue;
                bool silent = true;
                for (int64_t j = 0; j < kFade && silent; ++j)
                    silent = x.at(candidate + j) == x.faded(frequencies, start, candidate + j, kFade - j);
                if (silent) {
                    end = candidate;
                    break;
                }
                next = x.frequenciesFrom(candidate + kFade);
                // A handover also needs 64 frames of the next tone at full level after the
                // crossfade, so that a chance match cannot pass.
                bool crossfade = !next.empty() && candidate + kFade + 64 <= x.size();
                for (int64_t j = 0; j < kFade && crossfade; ++j) {
                    const int64_t frame = candidate + j;
                    // Each crossfade frame is the old tone weighted down plus the next tone
                    // weighted up, the next tone taken as started on the candidate.
                    crossfade = x.at(frame) == x.faded(frequencies, start, frame, kFade - j) + x.faded(next, candidate, frame, j);
                }
                for (int64_t k = 0; k < 64 && crossfade; ++k) {
                    const int64_t frame = candidate + kFade + k;
                    crossfade = x.at(frame) == x.reference(next, candidate, frame);
                }
                if (crossfade) {
                    end = candidate;
                    break;
                }
                next.clear();
            }
            if (!end) {
                error = describe("a tone that neither ends nor hands over cleanly", start);
                return heard;
            }
            heard.push_back({start, *end, frequencies});
            if (next.empty()) {
                // The search for the next onset resumes after the fade-out.
                from = *end + kFade;
                break;
            }
            // The next tone starts on the frame where the old one began fading out.
            start = *end;
            frequencies = next;
        }
    }
}
