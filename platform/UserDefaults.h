#pragma once

#include <cstdint>
#include <string>

// The per-user key-value store. An absent key, or one whose value is not a finite
// number of the asked type, reads as 0.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual int32_t integerForKey(const std::string& key) const = 0;
    virtual float floatForKey(const std::string& key) const = 0;
    // An absent key reads as the empty string.
    virtual std::string stringForKey(const std::string& key) const = 0;
    // Writes are kept until synchronize() puts them on disk together.
    virtual void setIntegerForKey(int32_t value, const std::string& key) = 0;
    virtual void setFloatForKey(float value, const std::string& key) = 0;
    virtual void setStringForKey(const std::string& value, const std::string& key) = 0;
    // Replaces the stored file with one holding every write so far, all or nothing: a crash
    // leaves either the old file or the new one. False, with a log line, when it could not.
    virtual bool synchronize() = 0;

    static UserDefaults& standardUserDefaults();
    // nullptr restores the user's own store.
    static void setStandardUserDefaults(UserDefaults* defaults);
};
