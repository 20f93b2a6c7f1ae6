#include "ToneVoice.h"

#include "AVBufferPlayer.h"
#include "AudioOutput.h"
#include "AudioPlayer.h"
#include "Log.h"
#include "ToneSynthesis.h"
#include "TransmitTiming.h"
#include "WavImage.h"

#include <new>

ToneVoice::ToneVoice(const ToneSettings& settings, AudioOutput& output)
    : settings_(settings)
    , output_(output)
{
}

SoundClock& ToneVoice::clock() const
{
    return output_.clock();
}

ToneVoice::~ToneVoice() = default;

std::unique_ptr<AVBufferPlayer> ToneVoice::make(int32_t freq1, int32_t freq2, bool dual, float level) const
{
    const int32_t frames = settings_.samplerate.load();
    const float gain = settings_.gain.load() * level;
    std::unique_ptr<float[]> samples;
    // A size the WAV format cannot hold is refused by the player before any synthesis.
    if (frames > 0 && WavImage::sizeForFrames(frames)) {
        try {
            samples = std::make_unique_for_overwrite<float[]>(static_cast<size_t>(frames));
        } catch (const std::bad_alloc&) {
            Log::line("Error allocating %llu bytes", static_cast<unsigned long long>(frames) * sizeof(float));
            return nullptr;
        }
        if (dual)
            ToneSynthesis::dualTone(samples.get(), frames, freq1, freq2, gain);
        else
            ToneSynthesis::singleTone(samples.get(), frames, freq1, gain);
    }
    return AVBufferPlayer::initWithBuffer(output_, samples.get(), frames);
}

int64_t ToneVoice::start(std::unique_ptr<AVBufferPlayer> tone, int64_t at, int64_t frames)
{
    std::unique_ptr<AVBufferPlayer> previous;
    int64_t start = AudioPlayer::kNow;
    {
        std::lock_guard guard(lock_);
        // Stopped on the frame the new tone starts on, the two crossfade. The flag stays set
        // throughout: a reader must never see a tone that goes on as stopped.
        if (playing_.load() && player_)
            player_->stopAtFrame(at);
        previous = std::move(player_);
        player_ = std::move(tone);
        if (player_)
            start = player_->playAtFrame(at, frames);
        playing_.store(true);
    }
    // Released here, outside the lock; it still sounds until it was told to stop.
    return start;
}

void ToneVoice::stop(int64_t at)
{
    std::lock_guard guard(lock_);
    if (player_)
        player_->stopAtFrame(at);
    playing_.store(false);
}

// The first tone starts where the lead-in stops: the two crossfade, so the radio's voice
// operation hears no gap.
void ToneVoice::leadIn(double level, int64_t until)
{
    const int64_t now = clock().frame();
    if (level <= 0 || until <= now)
        return;
    const int32_t hz = TransmitTiming::kLeadInHz;
    start(make(hz, hz, false, static_cast<float>(level)), now, until - now);
}
