#include "QuitSignals.h"

#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<void (*)()> forcedExitWish{nullptr};

} // namespace

void QuitSignals::atForcedExit(void (*lastWish)())
{
    forcedExitWish.store(lastWish);
}

void QuitSignals::watch(std::function<void(int signal)> onSignal)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Every thread started from here on inherits the mask, so only the watcher sees them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, onSignal = std::move(onSignal)] {
        std::atomic<bool> handling{false};
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0)
                continue;
            if (handling.exchange(true)) {
                if (void (*lastWish)() = forcedExitWish.load())
                    lastWish();
                _exit(128 + signal);
            }
            // The handler may take a while to let the sound fade; a second signal must still get through.
            std::thread([&onSignal, signal] { onSignal(signal); }).detach();
        }
    }).detach();
}
