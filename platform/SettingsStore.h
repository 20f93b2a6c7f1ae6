#pragma once

#include <cstdint>
#include <string>

// The per-user key-value store. An absent key, or one whose value is not a finite
// number of the asked type, reads as 0.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int32_t intValue(const std::string& key) const = 0;
    virtual float floatValue(const std::string& key) const = 0;
    // An absent key reads as the empty string.
    virtual std::string stringValue(const std::string& key) const = 0;
    // Writes are kept until sync() puts them on disk together.
    virtual void setIntValue(const std::string& key, int32_t value) = 0;
    virtual void setFloatValue(const std::string& key, float value) = 0;
    virtual void setStringValue(const std::string& key, const std::string& value) = 0;
    // Replaces the stored file with one holding every write so far, all or nothing: a crash
    // leaves either the old file or the new one. False, with a log line, when it could not.
    virtual bool sync() = 0;
};
