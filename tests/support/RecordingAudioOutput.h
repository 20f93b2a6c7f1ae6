#pragma once

#include "AudioOutput.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// An audio output that keeps every image it is given and every call on its players,
// stamped with the threads' clock, instead of sounding them.
class RecordingAudioOutput final : public AudioOutput {
public:
    enum class Event { Created, Looped, Played, Stopped, Destroyed };
    struct Entry {
        Event event;
        int player;
        double time;
    };

    bool isAvailable() override;
    std::unique_ptr<AudioPlayer> initWithData(const uint8_t* image, size_t size, std::string& error) override;

    void setAvailable(bool available);
    // Every later player creation fails with this text.
    void failWith(std::string error);

    std::vector<Entry> entries() const;
    std::vector<uint8_t> image(int player) const;
    int playerCount() const;
    // The samples of a player's image, read from its data chunk.
    std::vector<int16_t> samples(int player) const;
    // For each play, in order, the frequencies its sound holds; empty for silence. Without
    // candidates: among the DTMF, ZVEI-1 and call tones.
    std::vector<std::vector<int>> playedTones(const std::vector<int>& candidates = {}) const;
    // Players played and not stopped or destroyed since.
    int soundingCount() const;
    int loopsOf(int player) const;

    void record(Event event, int player, int loops = 0);

private:
    mutable std::mutex lock_;
    bool available_ = true;
    std::string error_;
    std::vector<std::vector<uint8_t>> images_;
    std::vector<int> loops_;
    std::vector<Entry> entries_;
};
