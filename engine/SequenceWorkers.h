#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The detached threads that play sequences and key the radio for a held key, counted so that
// leaving can wait for them: the busy flag alone does not tell, since it is clear during the
// pauses of a code played twice.
class SequenceWorkers {
public:
    // Runs the body on a thread of its own, which keeps the owner alive until the body has ended
    // and lets go of it before it counts itself out: a waiter may tear down what it played on.
    // False, with a log line, when no thread could be started; the body then never runs.
    bool detach(std::shared_ptr<void> owner, std::function<void()> body);
    // Blocks until every worker has ended.
    void waitForAll();
    bool anyRunning() const;

private:
    struct State {
        std::mutex lock;
        std::condition_variable ended;
        int running = 0;
    };
    static void countOut(State& state);

    // Shared with the threads, which may outlive the engine's last other owner.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
