#include "Threads.h"

#include "Sleeper.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

class SystemSleeper final : public Sleeper {
public:
    void sleepForTimeInterval(double seconds) override
    {
        if (!(seconds > 0.0))
            return;
        // Past a day the interval is nonsense; cap it rather than overflow the duration.
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 86400.0)));
    }

    double now() override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

SystemSleeper systemSleeper;
std::atomic<Sleeper*> currentSleeper{&systemSleeper};

} // namespace

void Threads::detachNewThread(std::function<void()> body)
{
    std::thread(std::move(body)).detach();
}

void Threads::sleepForTimeInterval(double seconds)
{
    if (!(seconds > 0.0))
        return;
    currentSleeper.load()->sleepForTimeInterval(seconds);
}

double Threads::now()
{
    return currentSleeper.load()->now();
}

void Threads::setSleeper(Sleeper* sleeper)
{
    currentSleeper.store(sleeper ? sleeper : &systemSleeper);
}
