#include "LiveTone.h"

#include "AVBufferPlayer.h"
#include "SequenceWorkers.h"
#include "SoundClock.h"
#include "ToneVoice.h"
#include "Transmitter.h"

#include <algorithm>

LiveTone::LiveTone(ToneVoice& voice, SequenceWorkers& workers, const std::atomic<bool>& quitting)
    : voice_(voice)
    , workers_(workers)
    , quitting_(quitting)
{
}

void LiveTone::press(std::unique_ptr<AVBufferPlayer> tone, std::shared_ptr<Transmitter> radio, std::shared_ptr<void> owner)
{
    std::lock_guard live(lock_);
    const uint64_t press = ++press_;
    if (!radio || !tone) {
        playLocked(std::move(tone), AudioPlayer::kNow);
        return;
    }
    voice_.setPlaying(true); // busy from the press, silent until the radio is up
    // Shared, as the worker's body must be copyable; the worker alone takes it out.
    auto waiting = std::make_shared<std::unique_ptr<AVBufferPlayer>>(std::move(tone));
    const bool started = workers_.detach(std::move(owner), [this, press, radio, waiting] {
        key(press, *radio, std::move(*waiting));
    });
    if (!started)
        voice_.stop(AudioPlayer::kNow);
}

void LiveTone::key(uint64_t press, Transmitter& radio, std::unique_ptr<AVBufferPlayer> tone)
{
    SoundClock& clock = voice_.clock();
    const std::optional<int64_t> first = radio.begin(clock, [this, press] {
        return press_.load() != press || quitting_.load();
    });
    std::lock_guard live(lock_);
    if (press_.load() != press) { // let go while the radio came up
        if (first)
            radio.end(clock.frame());
        return;
    }
    if (!first)
        return; // busy but silent until the release, as when no player can be made
    if (holding_.exchange(true))
        radio.end(*first); // the earlier press's keying carries on
    voice_.leadIn(radio.timing().leadInLevel, *first);
    playLocked(std::move(tone), *first);
}

void LiveTone::playLocked(std::unique_ptr<AVBufferPlayer> tone, int64_t at)
{
    const int64_t start = voice_.start(std::move(tone), at, AudioPlayer::kEndless);
    startFrame_.store(start == AudioPlayer::kNow ? voice_.clock().frame() : start);
}

void LiveTone::release(int64_t at, Transmitter* radio)
{
    std::lock_guard live(lock_);
    ++press_; // a keying still under way lets go when it ends
    voice_.stop(at);
    if (holding_.exchange(false) && radio)
        radio->end(std::max(at, voice_.clock().frame()));
}
