// Saves the five settings into a settings file as the settings screen does, or prints what the
// file holds: for the test that kills a save at every step.
// Usage: sonaro_settings_probe FILE save N   (every value made from N)
//        sonaro_settings_probe FILE show

#include "QSettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    QSettingsStore store(QString::fromLocal8Bit(argv[1]));
    if (std::strcmp(argv[2], "save") == 0 && argc == 4) {
        const int n = std::atoi(argv[3]);
        store.setIntValue("defaultsSamplerate", 8000 + n);
        store.setFloatValue("defaultsGain", 0.1f * static_cast<float>(n));
        store.setFloatValue("defaultsDtmfTonePause", 0.01f * static_cast<float>(n));
        store.setFloatValue("defaultsZveiTonePause", 0.02f * static_cast<float>(n));
        store.setFloatValue("defaultsZveiRepeatPause", 0.03f * static_cast<float>(n));
        return store.sync() ? 0 : 1;
    }
    if (std::strcmp(argv[2], "show") == 0) {
        std::printf("%d %g %g %g %g\n", store.intValue("defaultsSamplerate"), double(store.floatValue("defaultsGain")),
                    double(store.floatValue("defaultsDtmfTonePause")), double(store.floatValue("defaultsZveiTonePause")),
                    double(store.floatValue("defaultsZveiRepeatPause")));
        return 0;
    }
    return 2;
}
