#include "UserDefaults.h"

#include "QSettingsUserDefaults.h"

#include <atomic>

namespace {

std::atomic<UserDefaults*> substitute{nullptr};

} // namespace

UserDefaults& UserDefaults::standardUserDefaults()
{
    if (UserDefaults* defaults = substitute.load())
        return *defaults;
    // Never destroyed: a worker may still read it while the process exits.
    static auto* own = new QSettingsUserDefaults();
    return *own;
}

void UserDefaults::setStandardUserDefaults(UserDefaults* defaults)
{
    substitute.store(defaults);
}
