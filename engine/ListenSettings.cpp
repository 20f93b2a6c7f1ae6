#include "ListenSettings.h"

#include "Log.h"
#include "SelcallStandards.h"
#include "UserDefaults.h"

#include <sstream>

ListenSettings ListenSettings::load(const UserDefaults& store)
{
    ListenSettings settings;
    settings.inputDevice = store.stringForKey(kInputDeviceKey);
    settings.mqtt = store.stringForKey(kMqttKey);
    const std::string stored = store.stringForKey(kStandardsKey);
    if (stored.empty())
        return settings; // never chosen: ZVEI-1
    settings.standards.clear();
    if (stored == "-")
        return settings; // chosen: none
    std::istringstream ids(stored);
    std::string id;
    while (std::getline(ids, id, ',')) {
        if (SelcallStandards::find(id))
            settings.standards.push_back(id);
        else
            Log::line("The stored %s names no standard '%s': it is left out", kStandardsKey, Log::escaped(id).c_str());
    }
    return settings;
}

void ListenSettings::save(UserDefaults& store) const
{
    std::string ids;
    for (const std::string& id : standards) {
        if (!ids.empty())
            ids += ',';
        ids += id;
    }
    store.setStringForKey(ids.empty() ? "-" : ids, kStandardsKey);
    store.setStringForKey(inputDevice, kInputDeviceKey);
    store.setStringForKey(mqtt, kMqttKey);
}
