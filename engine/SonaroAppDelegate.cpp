#include "SonaroAppDelegate.h"

#include "AVBufferPlayer.h"
#include "AudioOutput.h"
#include "Log.h"
#include "PhoneNumber.h"
#include "StoredSettings.h"
#include "Transmitter.h"
#include "UserDefaults.h"

#include <algorithm>

SonaroAppDelegate::SonaroAppDelegate() = default;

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

std::u16string SonaroAppDelegate::dtmfToneKeys() const
{
    return *keys_.dtmf();
}

void SonaroAppDelegate::setDtmfToneKeys(std::u16string keys)
{
    keys_.setDtmf(std::move(keys));
}

std::u16string SonaroAppDelegate::zveiToneKeys() const
{
    return *keys_.zvei();
}

void SonaroAppDelegate::setZveiToneKeys(std::u16string keys)
{
    keys_.setZvei(std::move(keys));
}

SelcallStandard SonaroAppDelegate::selcallStandard() const
{
    return keys_.standard();
}

void SonaroAppDelegate::setSelcallStandard(const SelcallStandard& standard)
{
    keys_.setStandard(standard);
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
    std::lock_guard guard(partsLock_);
    transmitter_ = std::move(transmitter);
}

std::shared_ptr<Transmitter> SonaroAppDelegate::transmitter() const
{
    std::lock_guard guard(partsLock_);
    return transmitter_;
}

void SonaroAppDelegate::startDtmfTonePlayWithFreq1AndFre2q(int32_t freq1, int32_t freq2)
{
    std::unique_ptr<AVBufferPlayer> tone = voice_.make(freq1, freq2, true);
    live_.press(std::move(tone), transmitter(), shared_from_this());
}

void SonaroAppDelegate::startZveiTonePlayWithFreq(int32_t freq)
{
    std::unique_ptr<AVBufferPlayer> tone = voice_.make(freq, freq, false);
    live_.press(std::move(tone), transmitter(), shared_from_this());
}

void SonaroAppDelegate::stopLiveTone(int64_t at)
{
    live_.release(at, transmitter().get());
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

std::u16string SonaroAppDelegate::normalizePhoneNumberFromString(std::u16string number)
{
    return PhoneNumber::dialString(number);
}

void SonaroAppDelegate::waitForSequences()
{
    workers_.waitForAll();
}

bool SonaroAppDelegate::soundingStep(SequenceProgress::Sounding& sounding) const
{
    return progress_.soundingAt(AudioOutput::shared().clock().frame(), sounding);
}

bool SonaroAppDelegate::isSequencePlaying() const
{
    return workers_.anyRunning();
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
    Sequence sequence;
    if (call.kind == Call::Kind::Dtmf) {
        setDtmfToneKeys(std::move(call.keys));
        Log::line("DEBUG: startDtmfTonePlayWithCall");
    } else {
        setZveiToneKeys(std::move(call.keys));
        sequence.kind = Sequence::Kind::Selcall;
        sequence.passes = call.twice ? 2 : 1;
        sequence.standard = call.standard.value_or(selcallStandard());
    }
    sequence.from = std::move(call.from);
    startSequence(sequence);
    return true;
}

void SonaroAppDelegate::startSequence(const Sequence& sequence)
{
    // The worker holds the engine; the sequence is its own copy.
    if (!workers_.detach(shared_from_this(), [this, sequence] { playSequence(sequence); }))
        voice_.stop(AudioPlayer::kNow); // the engine must not stay busy for a call that never starts
}

void SonaroAppDelegate::playSequence(const Sequence& sequence)
{
    const std::shared_ptr<CallWitness> witness = callWitness();
    if (witness)
        witness->callStarting(expectedCall(sequence), sequence.from);
    const CallWitness::Sent sent = sequences_.play(sequence, transmitter());
    if (witness)
        witness->callEnded(sent);
}

void SonaroAppDelegate::setCallWitness(std::shared_ptr<CallWitness> witness)
{
    std::lock_guard guard(partsLock_);
    witness_ = std::move(witness);
}

std::shared_ptr<CallWitness> SonaroAppDelegate::callWitness() const
{
    std::lock_guard guard(partsLock_);
    return witness_;
}

CallCheck SonaroAppDelegate::expectedCall(const Sequence& sequence) const
{
    if (sequence.kind == Sequence::Kind::Dtmf)
        return CallCheck::dtmf(*keys_.dtmf());
    return CallCheck::selcall(SequencePlayer::asSent(sequence.standard, zveiTonePauseInterval()), *keys_.zvei(), sequence.passes > 1);
}

void SonaroAppDelegate::startDtmfTonePlayWithCall()
{
    Log::line("DEBUG: startDtmfTonePlayWithCall");
    startSequence(Sequence{});
}

void SonaroAppDelegate::startZveiTonePlayWithCall()
{
    startSequence(Sequence{Sequence::Kind::Selcall, 1, selcallStandard(), {}});
}

void SonaroAppDelegate::startZveiTonePlayWithCall2()
{
    startSequence(Sequence{Sequence::Kind::Selcall, 2, selcallStandard(), {}});
}

int64_t SonaroAppDelegate::dtmfCallFrames(const std::u16string& keys) const
{
    return SequencePlayer::dtmfCallFrames(keys, dtmfTonePauseInterval());
}

void SonaroAppDelegate::startDtmfTonePlayWithCallThread()
{
    playSequence(Sequence{});
}

void SonaroAppDelegate::startZveiTonePlayWithCallThread(const SelcallStandard& standard)
{
    playSequence(Sequence{Sequence::Kind::Selcall, 1, standard, {}});
}

void SonaroAppDelegate::startZveiTonePlayWithCallThread2(const SelcallStandard& standard)
{
    playSequence(Sequence{Sequence::Kind::Selcall, 2, standard, {}});
}
