/*
 * Implements the tone engine by handing each job to a part: key strings to CallKeys, held keys to
 * LiveTone on the one ToneVoice, and calls to SequencePlayer run on a detached worker. startCall
 * checks and claims the voice under callLock_, then startSequence detaches a worker that runs
 * playSequence, which tells the witness before and after the sequence. The transmitter and witness
 * pointers are shared with the workers, so they are read and swapped only under partsLock_.
 * shutdown and interrupt both stop the held tone and then wait for the workers; the engine must be
 * owned by a shared_ptr before any press or call, since those use shared_from_this.
 */
#include "ToneEngine.h"

#include "AVBufferPlayer.h"
#include "AudioOutput.h"
#include "Log.h"
#include "PhoneNumber.h"
#include "StoredSettings.h"
#include "Transmitter.h"
#include "SettingsStore.h"

#include <algorithm>

ToneEngine::ToneEngine(AudioOutput& output, SettingsStore& store)
    : store_(store)
    , voice_(settings_, output)
{
}

ToneEngine::~ToneEngine() = default;

std::shared_ptr<ToneEngine> ToneEngine::create(AudioOutput& output, SettingsStore& store)
{
    // The constructor is private and reached with new, so every engine is owned by a shared_ptr
    // and shared_from_this and weak_from_this work.
    return std::shared_ptr<ToneEngine>(new ToneEngine(output, store));
}

void ToneEngine::loadSettings()
{
    StoredSettings::load(store_, *this);
}

std::u16string ToneEngine::dialString() const
{
    return *keys_.dtmf();
}

void ToneEngine::setDialString(std::u16string keys)
{
    keys_.setDtmf(std::move(keys));
}

std::u16string ToneEngine::selcallCode() const
{
    return *keys_.zvei();
}

void ToneEngine::setSelcallCode(std::u16string keys)
{
    keys_.setZvei(std::move(keys));
}

SelcallStandard ToneEngine::selcallStandard() const
{
    return keys_.standard();
}

void ToneEngine::setSelcallStandard(const SelcallStandard& standard)
{
    keys_.setStandard(standard);
}

void ToneEngine::setTransmitter(std::shared_ptr<Transmitter> transmitter)
{
    if (transmitter) {
        // What sounds must stop with the radio: it would go out unkeyed.
        transmitter->setOnCut([weak = weak_from_this()] {
            if (const std::shared_ptr<ToneEngine> self = weak.lock())
                self->stopLiveTone();
        });
    }
    std::lock_guard guard(partsLock_);
    transmitter_ = std::move(transmitter);
}

std::shared_ptr<Transmitter> ToneEngine::transmitter() const
{
    std::lock_guard guard(partsLock_);
    return transmitter_;
}

void ToneEngine::pressKey(int32_t lowHz, int32_t highHz)
{
    // The tone is made before the press, so synthesis happens outside the voice's lock; a nullptr
    // tone is still passed on.
    std::unique_ptr<AVBufferPlayer> tone = voice_.make(lowHz, highHz, true);
    live_.press(std::move(tone), transmitter(), shared_from_this());
}

void ToneEngine::pressToneKey(int32_t hz)
{
    std::unique_ptr<AVBufferPlayer> tone = voice_.make(hz, hz, false);
    live_.press(std::move(tone), transmitter(), shared_from_this());
}

void ToneEngine::stopLiveTone(int64_t at)
{
    // The pointer is null when no transmitter is set.
    live_.release(at, transmitter().get());
}

void ToneEngine::releaseKey()
{
    stopLiveTone();
}

void ToneEngine::releaseKeyAt(int64_t frame)
{
    stopLiveTone(frame);
}

std::u16string ToneEngine::dialStringOf(std::u16string number)
{
    return PhoneNumber::dialString(number);
}

void ToneEngine::waitForCalls()
{
    workers_.waitForAll();
}

bool ToneEngine::soundingStep(SequenceProgress::Sounding& sounding) const
{
    return progress_.soundingAt(voice_.clock().frame(), sounding);
}

bool ToneEngine::isCallRunning() const
{
    return workers_.anyRunning();
}

void ToneEngine::shutdown()
{
    // quitting_ is never cleared, so isLeaving() stays true for every later sequence.
    quitting_.store(true);
    stopLiveTone();
    waitForCalls();
}

void ToneEngine::interrupt()
{
    // A count rather than a flag: with two overlapping interrupts, isLeaving() stays true until
    // both have returned.
    interrupting_.fetch_add(1);
    stopLiveTone();
    waitForCalls();
    interrupting_.fetch_sub(1);
}

bool ToneEngine::startCall(Call call)
{
    std::lock_guard guard(callLock_);
    // The flag alone would not do: a call clears it for a moment at every step, and in the pause
    // of a code sent twice. The worker is counted before this returns.
    if (isBusy() || isCallRunning())
        return false;
    // Set before the worker exists, so isBusy() reads true from here, even outside the lock.
    voice_.setPlaying(true);
    Sequence sequence;
    if (call.kind == Call::Kind::Dtmf) {
        setDialString(std::move(call.keys));
        Log::line("DEBUG: startDtmfTonePlayWithCall");
    } else {
        setSelcallCode(std::move(call.keys));
        sequence.kind = Sequence::Kind::Selcall;
        sequence.passes = call.twice ? 2 : 1;
        // The standard is fixed when the call starts; a later setSelcallStandard does not change a
        // running call.
        sequence.standard = call.standard.value_or(selcallStandard());
    }
    sequence.from = std::move(call.from);
    startSequence(sequence);
    return true;
}

void ToneEngine::startSequence(const Sequence& sequence)
{
    // The worker holds the engine; the sequence is its own copy.
    if (!workers_.detach(shared_from_this(), [this, sequence] { playSequence(sequence); }))
        voice_.stop(AudioPlayer::kNow); // the engine must not stay busy for a call that never starts
}

void ToneEngine::playSequence(const Sequence& sequence)
{
    // Read once, so the same witness hears both callStarting and callEnded, even if it is replaced
    // meanwhile.
    const std::shared_ptr<CallWitness> witness = callWitness();
    if (witness)
        witness->callStarting(expectedCall(sequence), sequence.from);
    const CallWitness::Sent sent = sequences_.play(sequence, transmitter());
    if (witness)
        witness->callEnded(sent);
}

void ToneEngine::setCallWitness(std::shared_ptr<CallWitness> witness)
{
    std::lock_guard guard(partsLock_);
    witness_ = std::move(witness);
}

std::shared_ptr<CallWitness> ToneEngine::callWitness() const
{
    std::lock_guard guard(partsLock_);
    return witness_;
}

CallCheck ToneEngine::expectedCall(const Sequence& sequence) const
{
    if (sequence.kind == Sequence::Kind::Dtmf)
        return CallCheck::dtmf(*keys_.dtmf());
    // Uses the ZVEI-1 step in force now; passes above 1 mark a code sent twice.
    return CallCheck::selcall(SequencePlayer::asSent(sequence.standard, zvei1Step()), *keys_.zvei(), sequence.passes > 1);
}

int64_t ToneEngine::dtmfCallFrames(const std::u16string& keys) const
{
    // Uses the current DTMF step, so the result changes when that setting does.
    return SequencePlayer::dtmfCallFrames(keys, dtmfStep());
}
