#include "SettingsStore.h"

#include "QSettingsStore.h"

#include <atomic>

namespace {

std::atomic<SettingsStore*> substitute{nullptr};

} // namespace

SettingsStore& SettingsStore::standardUserDefaults()
{
    if (SettingsStore* defaults = substitute.load())
        return *defaults;
    // Never destroyed: a worker may still read it while the process exits.
    static auto* own = new QSettingsStore();
    return *own;
}

void SettingsStore::setStandardUserDefaults(SettingsStore* defaults)
{
    substitute.store(defaults);
}
