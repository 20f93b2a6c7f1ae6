#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// Where the sequences stand on the sound's clock, for screens that show it: which character's
// tone sounds at a frame. The workers note each tone as they place it; a screen asks with the
// frame the sound has reached, so what it shows keeps step with what is heard.
class SequenceProgress {
public:
    enum class Kind { Dtmf, Zvei };

    struct Sounding {
        Kind kind;
        int index; // of the character in the string played
        char16_t key;
    };

    void noteTone(Kind kind, int index, char16_t key, int64_t start, int64_t end);
    // The tone sounding at the frame, if it belongs to a sequence.
    bool soundingAt(int64_t frame, Sounding& sounding) const;

private:
    struct Tone {
        Kind kind;
        int index;
        char16_t key;
        int64_t start;
        int64_t end;
    };
    static constexpr size_t kKept = 64;

    mutable std::mutex lock_;
    std::vector<Tone> tones_; // the latest, oldest first
};
