#include "SequenceProgress.h"

void SequenceProgress::noteTone(Kind kind, int index, char16_t key, int64_t start, int64_t end)
{
    std::lock_guard guard(lock_);
    if (tones_.size() == kKept)
        tones_.erase(tones_.begin());
    tones_.push_back({kind, index, key, start, end});
}

bool SequenceProgress::soundingAt(int64_t frame, Sounding& sounding) const
{
    std::lock_guard guard(lock_);
    for (auto tone = tones_.rbegin(); tone != tones_.rend(); ++tone) {
        if (tone->start <= frame && frame < tone->end) {
            sounding = {tone->kind, tone->index, tone->key};
            return true;
        }
    }
    return false;
}
