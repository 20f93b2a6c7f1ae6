#pragma once

#include "UserDefaults.h"

#include <cmath>
#include <map>
#include <mutex>

// A store in memory. It hands back whatever number it holds, even one a real store would
// refuse, so that the engine's own guard can be tested.
class MemoryUserDefaults final : public UserDefaults {
public:
    int32_t integerForKey(const std::string& key) const override
    {
        const double value = number(key);
        return std::isfinite(value) ? static_cast<int32_t>(value) : 0;
    }
    float floatForKey(const std::string& key) const override { return static_cast<float>(number(key)); }
    std::string stringForKey(const std::string& key) const override
    {
        std::lock_guard guard(lock_);
        const auto found = texts_.find(key);
        return found == texts_.end() ? std::string() : found->second;
    }
    void setStringForKey(const std::string& value, const std::string& key) override
    {
        std::lock_guard guard(lock_);
        texts_[key] = value;
    }
    void setIntegerForKey(int32_t value, const std::string& key) override { set(key, value); }
    void setFloatForKey(float value, const std::string& key) override { set(key, value); }
    bool synchronize() override { return true; }

    void set(const std::string& key, double value)
    {
        std::lock_guard guard(lock_);
        values_[key] = value;
    }

private:
    double number(const std::string& key) const
    {
        std::lock_guard guard(lock_);
        const auto found = values_.find(key);
        return found == values_.end() ? 0.0 : found->second;
    }

    mutable std::mutex lock_;
    std::map<std::string, double> values_;
    std::map<std::string, std::string> texts_;
};
