#include "FakeSleeper.h"

#include <chrono>
#include <stdexcept>

FakeSleeper::FakeSleeper(bool gated, double start)
    : gated_(gated)
    , now_(start)
{
}

void FakeSleeper::sleepForTimeInterval(double seconds)
{
    std::unique_lock guard(lock_);
    sleeps_.push_back(seconds);
    const size_t index = sleeps_.size();
    changed_.notify_all();
    if (gated_)
        changed_.wait(guard, [&] { return open_ || released_ >= index; });
    now_ += seconds;
}

double FakeSleeper::now()
{
    std::lock_guard guard(lock_);
    return now_;
}

std::vector<double> FakeSleeper::sleeps() const
{
    std::lock_guard guard(lock_);
    return sleeps_;
}

void FakeSleeper::waitForSleep(size_t count)
{
    std::unique_lock guard(lock_);
    if (!changed_.wait_for(guard, std::chrono::seconds(10), [&] { return sleeps_.size() >= count; }))
        throw std::runtime_error("the worker never reached the expected sleep");
}

void FakeSleeper::releaseAll()
{
    std::lock_guard guard(lock_);
    open_ = true;
    changed_.notify_all();
}

void FakeSleeper::releaseUpTo(size_t count)
{
    std::lock_guard guard(lock_);
    released_ = count;
    changed_.notify_all();
}
