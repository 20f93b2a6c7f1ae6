#include "SequencePlayer.h"

#include "AVBufferPlayer.h"
#include "AudioPlayer.h"
#include "DtmfTable.h"
#include "Log.h"
#include "SelcallStandards.h"
#include "SequenceProgress.h"
#include "SequenceTimeline.h"
#include "SoundClock.h"
#include "ToneSettings.h"
#include "ToneVoice.h"
#include "TransmitHold.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t kLongAgo = std::numeric_limits<int64_t>::min() / 2;

void logKey(char16_t key)
{
    Log::line("DEBUG: now playing key char: %s", Log::utf8(key).c_str());
}

} // namespace

SequencePlayer::SequencePlayer(Parts parts)
    : parts_(std::move(parts))
{
}

// The same placing as the call itself: a tone starts only after the silence that follows the last.
int64_t SequencePlayer::dtmfCallFrames(const std::u16string& keys, float step)
{
    const int64_t length = std::max<int64_t>(0, SoundClock::framesFor(step));
    const int64_t silence = SoundClock::framesFor(kDtmfSilence);
    int64_t cursor = 0;
    int64_t lastToneEnd = kLongAgo;
    for (const char16_t key : keys) {
        if (DtmfTable::find(key))
            lastToneEnd = cursor = std::max(cursor, lastToneEnd + silence) + length;
        else
            cursor += length;
    }
    return cursor;
}

bool SequencePlayer::mustEnd(const TransmitHold& hold) const
{
    return parts_.leaving() || hold.wasCut();
}

SelcallStandard SequencePlayer::asSent(SelcallStandard standard, float zvei1Step)
{
    if (standard.id == SelcallStandards::zvei1().id)
        standard.toneSeconds = zvei1Step;
    return standard;
}

// Each pass is followed by the repeat pause, to the frame; the engine is free during it. The radio
// stays keyed between the passes, and is released after the last, not after its pause.
CallWitness::Sent SequencePlayer::play(const Sequence& sequence, std::shared_ptr<Transmitter> radio)
{
    SoundClock& clock = parts_.voice.clock();
    SequenceTimeline timeline(clock, parts_.quitting);
    TransmitHold hold(std::move(radio), clock, parts_.leaving);
    if (!hold.isOn()) {
        parts_.voice.setPlaying(false);
        return {false, clock.frame(), &clock};
    }
    timeline.notBefore(hold.firstFrame());
    parts_.voice.leadIn(hold.leadInLevel(), hold.firstFrame());
    const bool repeated = sequence.passes > 1;
    for (int pass = 0; pass < sequence.passes && !mustEnd(hold); ++pass) {
        if (sequence.kind == Sequence::Kind::Dtmf)
            playDtmf(timeline, hold);
        else
            playZveiPass(timeline, hold, sequence.standard);
        const bool last = pass + 1 == sequence.passes;
        if (last || mustEnd(hold))
            hold.end(mustEnd(hold) ? clock.frame() : timeline.soundEnd());
        if (!repeated)
            continue;
        timeline.skip(SoundClock::framesFor(parts_.settings.selcallRepeatPause.load()));
        if (last)
            timeline.waitForEnd();
        else
            timeline.waitForNextStep();
    }
    // Ended before its first step: nothing is left sounding, and the radio is let go now.
    if (mustEnd(hold)) {
        hold.end(clock.frame());
        if (parts_.voice.isPlaying())
            parts_.voice.stop(AudioPlayer::kNow);
        return {true, clock.frame(), &clock};
    }
    return {true, timeline.soundEnd(), &clock};
}

// One step per character: stop what sounds, let the character sound, mark the engine busy, and
// sleep until the next step is due. Each tone is placed where the timeline says its step begins.
void SequencePlayer::playSteps(SequenceTimeline& timeline, const TransmitHold& hold,
                               CallKeys::Shared (CallKeys::*keys)() const, const std::function<float()>& step,
                               const Sound& sound)
{
    ToneVoice& voice = parts_.voice;
    CallKeys::Shared current = (parts_.keys.*keys)();
    bool stepped = false;
    for (size_t i = 0; i < current->size() && !mustEnd(hold); ++i, current = (parts_.keys.*keys)()) {
        if (voice.isPlaying())
            voice.stop(timeline.cursor());
        const char16_t key = (*current)[i];
        logKey(key);
        sound(static_cast<int>(i), key, SoundClock::framesFor(step()));
        voice.setPlaying(true);
        stepped = true;
        timeline.waitForNextStep();
    }
    // The flag falls when the last step has been heard, not a lead ahead of it.
    if (stepped)
        timeline.waitForEnd();
    if (voice.isPlaying())
        voice.stop(mustEnd(hold) ? AudioPlayer::kNow : timeline.cursor());
}

// Two equal keys must reach a receiver as two digits, so a tone starts only after a silence.
void SequencePlayer::playDtmf(SequenceTimeline& timeline, const TransmitHold& hold)
{
    int64_t lastToneEnd = kLongAgo;
    const int64_t silence = SoundClock::framesFor(kDtmfSilence);
    const auto step = [this] { return parts_.settings.dtmfStep.load(); };
    playSteps(timeline, hold, &CallKeys::dtmf, step, [&](int index, char16_t key, int64_t length) {
        const DtmfKey* row = DtmfTable::find(key);
        if (!row) {
            timeline.skip(length);
            return;
        }
        const int64_t at = std::max(timeline.cursor(), lastToneEnd + silence);
        const int64_t start = parts_.voice.start(parts_.voice.make(row->lowFrequency, row->highFrequency, true), at, length);
        timeline.sounded(start == AudioPlayer::kNow ? at : start, length);
        lastToneEnd = timeline.cursor();
        parts_.progress.noteTone(SequenceProgress::Kind::Dtmf, index, key, lastToneEnd - length, lastToneEnd);
    });
}

// Receivers read the repeat tone as "the tone sent before", so after a repeat tone the previous
// character is forgotten, and each pass starts afresh: 1 1 1 sounds 1 R 1.
void SequencePlayer::playZveiPass(SequenceTimeline& timeline, const TransmitHold& hold, const SelcallStandard& standard)
{
    std::u16string lastZveiString;
    const auto step = [this, &standard] { return static_cast<float>(asSent(standard, parts_.settings.zvei1Step.load()).toneSeconds); };
    playSteps(timeline, hold, &CallKeys::zvei, step, [&](int index, char16_t key, int64_t stepFrames) {
        const int64_t length = index == 0 && standard.firstToneSeconds > 0
            ? std::max(stepFrames, SoundClock::framesFor(standard.firstToneSeconds))
            : stepFrames;
        const std::u16string text(1, key);
        const bool repeat = text == lastZveiString;
        const std::optional<int32_t> frequency = repeat ? standard.repeatFrequency : standard.frequencyOf(key);
        if (frequency) {
            const int64_t at = timeline.cursor();
            const int64_t start = parts_.voice.start(parts_.voice.make(*frequency, *frequency, false), at, length);
            timeline.sounded(start == AudioPlayer::kNow ? at : start, length);
            parts_.progress.noteTone(SequenceProgress::Kind::Zvei, index, key, timeline.cursor() - length, timeline.cursor());
        } else {
            timeline.skip(length);
        }
        lastZveiString = repeat ? u"" : text;
    });
}
