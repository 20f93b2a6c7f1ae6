#include "ContactLoading.h"

void ContactLoading::cancel()
{
    const std::lock_guard lock(mutex_);
    cancelled_.store(true, std::memory_order_relaxed);
    if (cancelTheWait_)
        cancelTheWait_();
}

void ContactLoading::whileWaiting(std::function<void()> cancelTheWait)
{
    const std::lock_guard lock(mutex_);
    cancelTheWait_ = std::move(cancelTheWait);
    if (cancelTheWait_ && cancelled_.load(std::memory_order_relaxed))
        cancelTheWait_();
}
