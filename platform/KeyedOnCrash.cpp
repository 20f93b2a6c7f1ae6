#include "KeyedOnCrash.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace {

std::atomic<const KeyedOnCrash::Line*> keyedLine{nullptr};

void onFatalSignal(int signal)
{
    KeyedOnCrash::releaseNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void guardAgainstCrashes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(signal, &onFatalSignal);
        static const std::terminate_handler previous = std::set_terminate([] {
            KeyedOnCrash::releaseNow();
            if (previous)
                previous();
            std::abort();
        });
    });
}

} // namespace

void KeyedOnCrash::keyed(const Line& line)
{
    guardAgainstCrashes();
    keyedLine.store(&line);
}

void KeyedOnCrash::released(const Line& line)
{
    const Line* expected = &line;
    keyedLine.compare_exchange_strong(expected, nullptr);
}

void KeyedOnCrash::releaseNow()
{
    if (const Line* line = keyedLine.exchange(nullptr))
        line->release(line->line);
}
