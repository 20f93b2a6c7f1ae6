#include "RecordingAudioOutput.h"

#include "AudioPlayer.h"
#include "Threads.h"
#include "ToneProbe.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

class RecordingPlayer final : public AudioPlayer {
public:
    RecordingPlayer(RecordingAudioOutput& output, int id)
        : output_(output)
        , id_(id)
    {
    }
    ~RecordingPlayer() override { output_.record(RecordingAudioOutput::Event::Destroyed, id_); }
    void setNumberOfLoops(int loops) override { output_.record(RecordingAudioOutput::Event::Looped, id_, loops); }
    int64_t play(int64_t at, int64_t) override
    {
        output_.record(RecordingAudioOutput::Event::Played, id_);
        return at == kNow ? output_.clock().frame() : std::max(at, output_.clock().frame());
    }
    void stop(int64_t) override { output_.record(RecordingAudioOutput::Event::Stopped, id_); }

private:
    RecordingAudioOutput& output_;
    const int id_;
};

} // namespace

bool RecordingAudioOutput::isAvailable()
{
    std::lock_guard guard(lock_);
    return available_;
}

std::unique_ptr<AudioPlayer> RecordingAudioOutput::initWithData(const uint8_t* image, size_t size, std::string& error)
{
    int id;
    {
        std::lock_guard guard(lock_);
        if (!error_.empty()) {
            error = error_;
            return nullptr;
        }
        id = static_cast<int>(images_.size());
        images_.emplace_back(image, image + size);
        loops_.push_back(0);
    }
    record(Event::Created, id);
    return std::make_unique<RecordingPlayer>(*this, id);
}

void RecordingAudioOutput::setAvailable(bool available)
{
    std::lock_guard guard(lock_);
    available_ = available;
}

void RecordingAudioOutput::failWith(std::string error)
{
    std::lock_guard guard(lock_);
    error_ = std::move(error);
}

void RecordingAudioOutput::record(Event event, int player, int loops)
{
    const double time = Threads::now();
    std::lock_guard guard(lock_);
    if (event == Event::Looped)
        loops_[static_cast<size_t>(player)] = loops;
    entries_.push_back({event, player, time});
}

std::vector<RecordingAudioOutput::Entry> RecordingAudioOutput::entries() const
{
    std::lock_guard guard(lock_);
    return entries_;
}

std::vector<uint8_t> RecordingAudioOutput::image(int player) const
{
    std::lock_guard guard(lock_);
    return images_.at(static_cast<size_t>(player));
}

int RecordingAudioOutput::playerCount() const
{
    std::lock_guard guard(lock_);
    return static_cast<int>(images_.size());
}

int RecordingAudioOutput::loopsOf(int player) const
{
    std::lock_guard guard(lock_);
    return loops_.at(static_cast<size_t>(player));
}

std::vector<int16_t> RecordingAudioOutput::samples(int player) const
{
    const std::vector<uint8_t> bytes = image(player);
    std::vector<int16_t> result(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    if (!result.empty())
        std::memcpy(result.data(), bytes.data() + 44, result.size() * 2);
    return result;
}

std::vector<std::vector<int>> RecordingAudioOutput::playedTones(const std::vector<int>& candidates) const
{
    std::vector<std::vector<int>> tones;
    std::map<int, std::vector<int>> analysed;
    for (const Entry& entry : entries()) {
        if (entry.event != Event::Played)
            continue;
        auto found = analysed.find(entry.player);
        if (found == analysed.end())
            found = analysed.emplace(entry.player, candidates.empty() ? ToneProbe::frequenciesIn(samples(entry.player))
                                                                      : ToneProbe::frequenciesIn(samples(entry.player), candidates))
                        .first;
        tones.push_back(found->second);
    }
    return tones;
}

int RecordingAudioOutput::soundingCount() const
{
    std::set<int> sounding;
    for (const Entry& entry : entries()) {
        if (entry.event == Event::Played)
            sounding.insert(entry.player);
        else if (entry.event == Event::Stopped || entry.event == Event::Destroyed)
            sounding.erase(entry.player);
    }
    return static_cast<int>(sounding.size());
}
