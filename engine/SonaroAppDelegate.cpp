#include "SonaroAppDelegate.h"

#include "AVBufferPlayer.h"
#include "AudioOutput.h"
#include "AudioPlayer.h"
#include "DtmfTable.h"
#include "Log.h"
#include "SelcallStandards.h"
#include "SequenceTimeline.h"
#include "StoredSettings.h"
#include "Threads.h"
#include "ToneSynthesis.h"
#include "TransmitHold.h"
#include "Transmitter.h"
#include "UserDefaults.h"
#include "WavImage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

namespace {

// The key character as log text. A lone surrogate half has no text of its own.
std::string keyText(char16_t key)
{
    const uint32_t code = (key >= 0xD800 && key <= 0xDFFF) ? 0xFFFD : key;
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

void logKey(char16_t key)
{
    Log::line("DEBUG: now playing key char: %s", keyText(key).c_str());
}

} // namespace

SonaroAppDelegate::SonaroAppDelegate()
    : selcallStandard_(SelcallStandards::zvei1())
{
}

SonaroAppDelegate::~SonaroAppDelegate() = default;

std::shared_ptr<SonaroAppDelegate> SonaroAppDelegate::create()
{
    return std::shared_ptr<SonaroAppDelegate>(new SonaroAppDelegate());
}

bool SonaroAppDelegate::applicationDidFinishLaunchingWithOptions()
{
    setDefaults(&UserDefaults::standardUserDefaults());
    return true;
}

void SonaroAppDelegate::applicationDidBecomeActive()
{
    const UserDefaults& store = defaults() ? *defaults() : UserDefaults::standardUserDefaults();

    StoredSettings::load(store, *this);
}

std::u16string SonaroAppDelegate::readString(const std::u16string& field) const
{
    std::lock_guard guard(stringsLock_);
    return field;
}

void SonaroAppDelegate::writeString(std::u16string& field, std::u16string value)
{
    std::lock_guard guard(stringsLock_);
    field = std::move(value);
}

SonaroAppDelegate::SharedKeys SonaroAppDelegate::readKeys(const SharedKeys& field) const
{
    std::lock_guard guard(stringsLock_);
    return field;
}

void SonaroAppDelegate::writeKeys(SharedKeys& field, std::u16string value)
{
    SharedKeys keys = std::make_shared<const std::u16string>(std::move(value));
    std::lock_guard guard(stringsLock_);
    field.swap(keys);
}

std::u16string SonaroAppDelegate::dtmfToneKeys() const
{
    return *readKeys(dtmfToneKeys_);
}

void SonaroAppDelegate::setDtmfToneKeys(std::u16string keys)
{
    writeKeys(dtmfToneKeys_, std::move(keys));
}

std::u16string SonaroAppDelegate::zveiToneKeys() const
{
    return *readKeys(zveiToneKeys_);
}

void SonaroAppDelegate::setZveiToneKeys(std::u16string keys)
{
    writeKeys(zveiToneKeys_, std::move(keys));
}

SelcallStandard SonaroAppDelegate::selcallStandard() const
{
    std::lock_guard guard(stringsLock_);
    return selcallStandard_;
}

void SonaroAppDelegate::setSelcallStandard(const SelcallStandard& standard)
{
    std::lock_guard guard(stringsLock_);
    selcallStandard_ = standard;
}

float SonaroAppDelegate::zveiStepIn(const SelcallStandard& standard) const
{
    if (standard.id == SelcallStandards::zvei1().id)
        return zveiTonePauseInterval();
    return static_cast<float>(standard.toneSeconds);
}

std::u16string SonaroAppDelegate::lastZveiString() const
{
    return readString(lastZveiString_);
}

void SonaroAppDelegate::setLastZveiString(std::u16string text)
{
    writeString(lastZveiString_, std::move(text));
}

// Synthesis and player creation, outside the engine lock: a stop never waits for them.
std::unique_ptr<AVBufferPlayer> SonaroAppDelegate::makeTone(int32_t freq1, int32_t freq2, bool dual, float level) const
{
    const int32_t frames = samplerate();
    const float gain = gainVal() * level;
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
    return AVBufferPlayer::initWithBuffer(samples.get(), frames);
}

int64_t SonaroAppDelegate::startTone(std::unique_ptr<AVBufferPlayer> tone, int64_t at, int64_t frames)
{
    std::unique_ptr<AVBufferPlayer> previous;
    int64_t start = AudioPlayer::kNow;
    {
        std::lock_guard guard(engineLock_);
        // Stopped on the frame the new tone starts on, the two crossfade. The flag stays set
        // throughout: a reader must never see a tone that goes on as stopped.
        if (isTonePlaying_.load() && player)
            player->stopAtFrame(at);
        previous = std::move(player);
        player = std::move(tone);
        if (player)
            start = player->playAtFrame(at, frames);
        isTonePlaying_.store(true);
    }
    // Released here, outside the lock; it still sounds until it was told to stop.
    return start;
}

// From now until the first tone, which starts where the lead-in stops: the two crossfade, so the
// radio's voice operation hears no gap.
void SonaroAppDelegate::playLeadIn(double level, int64_t until)
{
    const int64_t now = AudioOutput::shared().clock().frame();
    if (level <= 0 || until <= now)
        return;
    const int32_t hz = TransmitTiming::kLeadInHz;
    startTone(makeTone(hz, hz, false, static_cast<float>(level)), now, until - now);
}

void SonaroAppDelegate::stopTone(int64_t at)
{
    std::lock_guard guard(engineLock_);
    if (player)
        player->stopAtFrame(at);
    isTonePlaying_.store(false);
}

void SonaroAppDelegate::setTransmitter(std::shared_ptr<Transmitter> transmitter)
{
    if (transmitter) {
        // What sounds must stop with the radio: it would go out unkeyed.
        transmitter->setOnCut([weak = weak_from_this()] {
            if (const std::shared_ptr<SonaroAppDelegate> self = weak.lock())
                self->stopLiveTone();
        });
    }
    std::lock_guard guard(transmitterLock_);
    transmitter_ = std::move(transmitter);
}

std::shared_ptr<Transmitter> SonaroAppDelegate::transmitter() const
{
    std::lock_guard guard(transmitterLock_);
    return transmitter_;
}

// A held key keeps the radio keyed; its tone starts once the radio is up. The radio may take its
// time, so the keying waits on a worker: the finger's thread never does.
void SonaroAppDelegate::startLiveTone(std::unique_ptr<AVBufferPlayer> tone)
{
    const std::shared_ptr<Transmitter> radio = tone ? transmitter() : nullptr;
    std::lock_guard live(liveLock_);
    const uint64_t press = ++livePress_;
    if (!radio) {
        playLiveToneLocked(std::move(tone), AudioPlayer::kNow);
        return;
    }
    setIsTonePlaying(true); // busy from the press, silent until the radio is up
    // Shared, as the worker's body must be copyable; the worker alone takes it out.
    auto waiting = std::make_shared<std::unique_ptr<AVBufferPlayer>>(std::move(tone));
    detachWorker([press, radio, waiting](SonaroAppDelegate& self) { self.keyLiveTone(press, *radio, std::move(*waiting)); });
}

void SonaroAppDelegate::keyLiveTone(uint64_t press, Transmitter& radio, std::unique_ptr<AVBufferPlayer> tone)
{
    SoundClock& clock = AudioOutput::shared().clock();
    const std::optional<int64_t> first = radio.begin(clock, [this, press] {
        return livePress_.load() != press || quitting_.load();
    });
    std::lock_guard live(liveLock_);
    if (livePress_.load() != press) { // let go while the radio came up
        if (first)
            radio.end(clock.frame());
        return;
    }
    if (!first)
        return; // busy but silent until the release, as when no player can be made
    if (liveHold_.exchange(true))
        radio.end(*first); // the earlier press's keying carries on
    playLeadIn(radio.timing().leadInLevel, *first);
    playLiveToneLocked(std::move(tone), *first);
}

void SonaroAppDelegate::playLiveToneLocked(std::unique_ptr<AVBufferPlayer> tone, int64_t at)
{
    const int64_t start = startTone(std::move(tone), at, AudioPlayer::kEndless);
    liveToneStart_.store(start == AudioPlayer::kNow ? AudioOutput::shared().clock().frame() : start);
}

void SonaroAppDelegate::stopLiveTone(int64_t at)
{
    std::lock_guard live(liveLock_);
    ++livePress_; // a keying still under way lets go when it ends
    stopTone(at);
    if (liveHold_.exchange(false)) {
        if (const std::shared_ptr<Transmitter> radio = transmitter())
            radio->end(std::max(at, AudioOutput::shared().clock().frame()));
    }
}

void SonaroAppDelegate::startDtmfTonePlayWithFreq1AndFre2q(int32_t freq1, int32_t freq2)
{
    startLiveTone(makeTone(freq1, freq2, true));
}

void SonaroAppDelegate::startZveiTonePlayWithFreq(int32_t freq)
{
    startLiveTone(makeTone(freq, freq, false));
}

void SonaroAppDelegate::stopDtmfTonePlay()
{
    stopLiveTone();
}

void SonaroAppDelegate::stopZveiTonePlay()
{
    stopLiveTone();
}

void SonaroAppDelegate::stopZveiTonePlayAtFrame(int64_t frame)
{
    stopLiveTone(frame);
}

void SonaroAppDelegate::detachWorker(std::function<void(SonaroAppDelegate&)> body)
{
    {
        std::lock_guard guard(workers_->lock);
        ++workers_->running;
    }
    try {
        Threads::detachNewThread([self = shared_from_this(), body = std::move(body)]() mutable {
            body(*self);
            // Let go of the engine before telling anyone: a waiter may tear down what it plays on.
            const std::shared_ptr<Workers> workers = self->workers_;
            self.reset();
            std::lock_guard guard(workers->lock);
            --workers->running;
            workers->ended.notify_all();
        });
    } catch (const std::system_error& error) {
        // Out of threads: the sequence cannot play, but the engine must not stay busy for it.
        Log::line("Cannot start the sequence: %s", error.what());
        {
            std::lock_guard guard(workers_->lock);
            --workers_->running;
        }
        workers_->ended.notify_all();
        stopTone(AudioPlayer::kNow);
    }
}

std::u16string SonaroAppDelegate::normalizePhoneNumberFromString(std::u16string number)
{
    std::u16string result;
    result.reserve(number.size() + 2);
    for (const char16_t unit : number) {
        switch (unit) {
        case u'+':
            result += u"00";
            break;
        case u'(':
        case u')':
        case u' ':
        case u'/':
        case u'\\':
        case u'#':
        case u'-':
            break;
        default:
            result += unit;
        }
    }
    return result;
}

void SonaroAppDelegate::waitForSequences()
{
    std::unique_lock guard(workers_->lock);
    workers_->ended.wait(guard, [this] { return workers_->running == 0; });
}

bool SonaroAppDelegate::soundingStep(SequenceProgress::Sounding& sounding) const
{
    return progress_.soundingAt(AudioOutput::shared().clock().frame(), sounding);
}

bool SonaroAppDelegate::isSequencePlaying() const
{
    std::lock_guard guard(workers_->lock);
    return workers_->running > 0;
}

void SonaroAppDelegate::shutdown()
{
    quitting_.store(true);
    stopLiveTone();
    waitForSequences();
}

void SonaroAppDelegate::interrupt()
{
    interrupting_.fetch_add(1);
    stopLiveTone();
    waitForSequences();
    interrupting_.fetch_sub(1);
}

bool SonaroAppDelegate::startCall(Call call)
{
    std::lock_guard guard(callLock_);
    // The flag alone would not do: a call clears it for a moment at every step, and in the pause
    // of a code sent twice. The worker is counted before this returns.
    if (isTonePlaying() || isSequencePlaying())
        return false;
    setIsTonePlaying(true);
    if (call.kind == Call::Kind::Dtmf) {
        setDtmfToneKeys(std::move(call.keys));
        startDtmfTonePlayWithCall();
        return true;
    }
    setZveiToneKeys(std::move(call.keys));
    const SelcallStandard standard = call.standard.value_or(selcallStandard());
    detachWorker([standard, twice = call.twice](SonaroAppDelegate& self) {
        if (twice)
            self.startZveiTonePlayWithCallThread2(standard);
        else
            self.startZveiTonePlayWithCallThread(standard);
    });
    return true;
}

void SonaroAppDelegate::startDtmfTonePlayWithCall()
{
    Log::line("DEBUG: startDtmfTonePlayWithCall");
    detachWorker([](SonaroAppDelegate& self) { self.startDtmfTonePlayWithCallThread(); });
}

void SonaroAppDelegate::startZveiTonePlayWithCall()
{
    detachWorker([standard = selcallStandard()](SonaroAppDelegate& self) { self.startZveiTonePlayWithCallThread(standard); });
}

void SonaroAppDelegate::startZveiTonePlayWithCall2()
{
    detachWorker([standard = selcallStandard()](SonaroAppDelegate& self) { self.startZveiTonePlayWithCallThread2(standard); });
}

// One step per character: stop what sounds, let the character sound, mark the engine busy,
// and sleep until the next step is due. The string and the step are read afresh at every step,
// so a string or setting changed meanwhile applies from the next step on. Each tone is placed on
// the sound's clock for exactly its step, where the timeline says the step begins.
template <typename Sound>
void SonaroAppDelegate::playSteps(SequenceTimeline& timeline, const TransmitHold& hold,
                                  SharedKeys (SonaroAppDelegate::*keys)() const, const std::function<float()>& step,
                                  Sound sound)
{
    SharedKeys current = (this->*keys)();
    bool stepped = false;
    for (size_t i = 0; i < current->size() && !mustEnd(hold); ++i, current = (this->*keys)()) {
        if (isTonePlaying())
            stopTone(timeline.cursor());
        const char16_t key = (*current)[i];
        logKey(key);
        sound(static_cast<int>(i), key, SoundClock::framesFor(step()));
        setIsTonePlaying(true);
        stepped = true;
        timeline.waitForNextStep();
    }
    // The flag falls when the last step has been heard, not a lead ahead of it.
    if (stepped)
        timeline.waitForEnd();
    if (isTonePlaying())
        stopTone(mustEnd(hold) ? AudioPlayer::kNow : timeline.cursor());
}

bool SonaroAppDelegate::mustEnd(const TransmitHold& hold) const
{
    return quitting_.load() || interrupting_.load() > 0 || hold.wasCut();
}

bool SonaroAppDelegate::beginTransmission(TransmitHold& hold, SequenceTimeline& timeline)
{
    if (!hold.isOn()) {
        setIsTonePlaying(false);
        return false;
    }
    timeline.notBefore(hold.firstFrame());
    playLeadIn(hold.leadInLevel(), hold.firstFrame());
    return true;
}

// The same placing as the call itself: a tone starts only after the silence that follows the last.
int64_t SonaroAppDelegate::dtmfCallFrames(const std::u16string& keys) const
{
    const int64_t length = std::max<int64_t>(0, SoundClock::framesFor(dtmfTonePauseInterval()));
    const int64_t silence = SoundClock::framesFor(kDtmfSilence);
    int64_t cursor = 0;
    int64_t lastToneEnd = std::numeric_limits<int64_t>::min() / 2;
    for (const char16_t key : keys) {
        if (DtmfTable::find(key))
            lastToneEnd = cursor = std::max(cursor, lastToneEnd + silence) + length;
        else
            cursor += length;
    }
    return cursor;
}

void SonaroAppDelegate::startDtmfTonePlayWithCallThread()
{
    SoundClock& clock = AudioOutput::shared().clock();
    SequenceTimeline timeline(clock, quitting_);
    TransmitHold hold(transmitter(), clock, [this] { return quitting_.load() || interrupting_.load() > 0; });
    if (!beginTransmission(hold, timeline))
        return;
    // Two equal keys must reach a receiver as two digits, so a tone starts only after a silence.
    int64_t lastToneEnd = std::numeric_limits<int64_t>::min() / 2;
    const int64_t silence = SoundClock::framesFor(kDtmfSilence);
    playSteps(timeline, hold, &SonaroAppDelegate::dtmfKeysNow, [this] { return dtmfTonePauseInterval(); },
              [&](int index, char16_t key, int64_t length) {
                  const DtmfKey* row = DtmfTable::find(key);
                  if (!row) {
                      timeline.skip(length);
                      return;
                  }
                  const int64_t at = std::max(timeline.cursor(), lastToneEnd + silence);
                  const int64_t start = startTone(makeTone(row->lowFrequency, row->highFrequency, true), at, length);
                  timeline.sounded(start == AudioPlayer::kNow ? at : start, length);
                  lastToneEnd = timeline.cursor();
                  progress_.noteTone(SequenceProgress::Kind::Dtmf, index, key, lastToneEnd - length, lastToneEnd);
              });
    hold.end(mustEnd(hold) ? clock.frame() : timeline.soundEnd());
}

// Receivers read the repeat tone as "the tone sent before", so after a repeat tone the
// previous character is forgotten, and each pass starts afresh: 1 1 1 sounds 1 R 1.
void SonaroAppDelegate::playZveiPass(SequenceTimeline& timeline, const TransmitHold& hold, const SelcallStandard& standard)
{
    setLastZveiString(u"");
    playSteps(timeline, hold, &SonaroAppDelegate::zveiKeysNow, [this, &standard] { return zveiStepIn(standard); },
              [&](int index, char16_t key, int64_t step) {
                  const int64_t length = index == 0 && standard.firstToneSeconds > 0
                      ? std::max(step, SoundClock::framesFor(standard.firstToneSeconds))
                      : step;
                  const std::u16string text(1, key);
                  const bool repeat = text == lastZveiString();
                  const std::optional<int32_t> frequency = repeat ? standard.repeatFrequency : standard.frequencyOf(key);
                  if (frequency) {
                      const int64_t at = timeline.cursor();
                      const int64_t start = startTone(makeTone(*frequency, *frequency, false), at, length);
                      timeline.sounded(start == AudioPlayer::kNow ? at : start, length);
                      progress_.noteTone(SequenceProgress::Kind::Zvei, index, key, timeline.cursor() - length, timeline.cursor());
                  } else {
                      timeline.skip(length);
                  }
                  setLastZveiString(repeat ? u"" : text);
              });
}

void SonaroAppDelegate::startZveiTonePlayWithCallThread(const SelcallStandard& standard)
{
    SoundClock& clock = AudioOutput::shared().clock();
    SequenceTimeline timeline(clock, quitting_);
    TransmitHold hold(transmitter(), clock, [this] { return quitting_.load() || interrupting_.load() > 0; });
    if (!beginTransmission(hold, timeline))
        return;
    playZveiPass(timeline, hold, standard);
    hold.end(mustEnd(hold) ? clock.frame() : timeline.soundEnd());
}

// Each pass is followed by the pause, to the frame; the engine is free during it. The radio stays
// keyed between the passes, and is released after the second, not after its pause.
void SonaroAppDelegate::startZveiTonePlayWithCallThread2(const SelcallStandard& standard)
{
    SoundClock& clock = AudioOutput::shared().clock();
    SequenceTimeline timeline(clock, quitting_);
    TransmitHold hold(transmitter(), clock, [this] { return quitting_.load() || interrupting_.load() > 0; });
    if (!beginTransmission(hold, timeline))
        return;
    for (int pass = 0; pass < 2 && !mustEnd(hold); ++pass) {
        playZveiPass(timeline, hold, standard);
        if (pass == 1 || mustEnd(hold))
            hold.end(mustEnd(hold) ? clock.frame() : timeline.soundEnd());
        timeline.skip(SoundClock::framesFor(zveiRepeatPauseInterval()));
        if (pass == 0)
            timeline.waitForNextStep();
        else
            timeline.waitForEnd();
    }
}
