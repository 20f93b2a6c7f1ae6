#pragma once

#include "DetectedEvent.h"
#include "Receiver.h"
#include "SelcallStandard.h"

#include <memory>
#include <string>
#include <vector>

// What a receiver should hear of one call, and whether it did: the call's own output heard back
// (a sound server's monitor, or the rendered samples) through the same detectors as listen.
// A dial string is heard as sent when exactly its keys are heard, in order, and nothing else; a
// five-tone code when its code is heard as often as it was sent; a tone when it sounds, alone,
// about as long as it was held.
class CallCheck {
public:
    struct Verdict {
        bool heardAsSent = false;
        std::string line;  // "verified: …" or "NOT verified: …", for a person
        std::string sent;  // the keys or codes; a tone's pitch
        std::string heard; // what of the call was heard: keys, codes, or a tone's seconds
        std::vector<DetectedEvent> others; // heard besides, which the call did not send
    };

    static CallCheck dtmf(const std::u16string& keys);
    // The standard as the call goes out, its tone length included.
    static CallCheck selcall(const SelcallStandard& standard, const std::u16string& code, bool twice);
    // A lead-in at another pitch (a radio's voice operation woken first) is neither tone nor noise.
    static CallCheck tone(int hz, double seconds, int leadInHz = 0);

    enum class Kind { Dtmf, Selcall, Tone };
    Kind kind() const { return kind_; }
    // The keys or the code, as sent once; a tone's pitch in Hz.
    const std::string& code() const { return code_; }
    // A selective call's standard, as the store names it, and whether it goes out twice.
    const std::string& standardId() const { return standardId_; }
    bool twice() const { return twice_; }

    CallCheck(CallCheck&&) noexcept;
    CallCheck& operator=(CallCheck&&) noexcept;
    ~CallCheck();

    // Samples from -1 to 1 at the rate given by start(), in blocks of any size.
    void start(int rate);
    void feed(const float* samples, size_t count);
    // The input ended: what was heard, judged.
    Verdict finish();

private:
    CallCheck(Kind kind, std::string sent, Listening listening);

    Verdict judgeKeys() const;
    Verdict judgeCodes() const;
    Verdict judgeTone() const;
    std::vector<DetectedEvent> othersThan(DetectedEvent::Kind expected) const;
    void measureTone(const float* samples, size_t count);

    Kind kind_;
    std::string sent_;         // keys, or codes one after the other; a tone's pitch
    std::string code_;
    std::string standard_;     // a five-tone call's, as shown
    std::string standardId_;
    bool twice_ = false;
    int hz_ = 0;
    int leadInHz_ = 0;
    double seconds_ = 0;
    Listening listening_;
    std::unique_ptr<Receiver> receiver_;
    std::vector<DetectedEvent> heard_;
    // A tone's own measure: stretches of 10 ms in which the tone carries most of the sound.
    int rate_ = 0;
    std::vector<float> block_;
    int toneBlocks_ = 0;
    int loudBlocks_ = 0;
};
