/*
 * Loads and saves the Listen settings as strings. Standards are stored joined by commas, with "-"
 * for a choice of none, while an absent key keeps the default list.
 */
#include "ListenSettings.h"

#include "Log.h"
#include "SelcallStandards.h"
#include "SettingsStore.h"

#include <sstream>

ListenSettings ListenSettings::load(const SettingsStore& store)
{
    ListenSettings settings;
    settings.inputDevice = store.stringValue(kInputDeviceKey);
    settings.mqtt = store.stringValue(kMqttKey);
    const std::string stored = store.stringValue(kStandardsKey);
    if (stored.empty())
        return settings; // never chosen: ZVEI-1
    // Drops the default list, so only what was stored is listened for.
    settings.standards.clear();
    if (stored == "-")
        return settings; // chosen: none
    std::istringstream ids(stored);
    std::string id;
    // An empty id, as between two commas, finds no standard and is logged and left out.
    while (std::getline(ids, id, ',')) {
        if (SelcallStandards::find(id))
            settings.standards.push_back(id);
        else
            Log::line("The stored %s names no standard '%s': it is left out", kStandardsKey, Log::escaped(id).c_str());
    }
    return settings;
}

void ListenSettings::save(SettingsStore& store) const
{
    std::string ids;
    for (const std::string& id : standards) {
        if (!ids.empty())
            ids += ',';
        ids += id;
    }
    // "-" keeps an emptied list apart from one never saved, which load reads as the default.
    store.setStringValue(kStandardsKey, ids.empty() ? "-" : ids);
    store.setStringValue(kInputDeviceKey, inputDevice);
    store.setStringValue(kMqttKey, mqtt);
}
