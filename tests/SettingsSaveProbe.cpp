// Saves the five settings into a settings file as the settings screen does, or prints what the
// file holds: for the test that kills a save at every step.
// Usage: sonaro_settings_probe FILE save N   (every value made from N)
//        sonaro_settings_probe FILE show

#include "QSettingsUserDefaults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    QSettingsUserDefaults store(QString::fromLocal8Bit(argv[1]));
    if (std::strcmp(argv[2], "save") == 0 && argc == 4) {
        const int n = std::atoi(argv[3]);
        store.setIntegerForKey(8000 + n, "defaultsSamplerate");
        store.setFloatForKey(0.1f * static_cast<float>(n), "defaultsGain");
        store.setFloatForKey(0.01f * static_cast<float>(n), "defaultsDtmfTonePause");
        store.setFloatForKey(0.02f * static_cast<float>(n), "defaultsZveiTonePause");
        store.setFloatForKey(0.03f * static_cast<float>(n), "defaultsZveiRepeatPause");
        return store.synchronize() ? 0 : 1;
    }
    if (std::strcmp(argv[2], "show") == 0) {
        std::printf("%d %g %g %g %g\n", store.integerForKey("defaultsSamplerate"), double(store.floatForKey("defaultsGain")),
                    double(store.floatForKey("defaultsDtmfTonePause")), double(store.floatForKey("defaultsZveiTonePause")),
                    double(store.floatForKey("defaultsZveiRepeatPause")));
        return 0;
    }
    return 2;
}
