#include "SequenceWorkers.h"

#include "Log.h"
#include "Threads.h"

#include <system_error>

void SequenceWorkers::countOut(State& state)
{
    {
        std::lock_guard guard(state.lock);
        --state.running;
    }
    state.ended.notify_all();
}

bool SequenceWorkers::detach(std::shared_ptr<void> owner, std::function<void()> body)
{
    {
        std::lock_guard guard(state_->lock);
        ++state_->running;
    }
    try {
        Threads::detachNewThread([state = state_, owner = std::move(owner), body = std::move(body)]() mutable {
            body();
            body = nullptr;
            owner.reset();
            countOut(*state);
        });
        return true;
    } catch (const std::system_error& error) {
        Log::line("Cannot start the sequence: %s", error.what());
        countOut(*state_);
        return false;
    }
}

void SequenceWorkers::waitForAll()
{
    std::unique_lock guard(state_->lock);
    state_->ended.wait(guard, [this] { return state_->running == 0; });
}

bool SequenceWorkers::anyRunning() const
{
    std::lock_guard guard(state_->lock);
    return state_->running > 0;
}
