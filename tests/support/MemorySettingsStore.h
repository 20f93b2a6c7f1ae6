#pragma once

#include "SettingsStore.h"

#include <cmath>
#include <map>
#include <mutex>

// A store in memory. It hands back whatever number it holds, even one a real store would
// refuse, so that the engine's own guard can be tested.
class MemorySettingsStore final : public SettingsStore {
public:
    int32_t intValue(const std::string& key) const override
    {
        const double value = number(key);
        return std::isfinite(value) ? static_cast<int32_t>(value) : 0;
    }
    float floatValue(const std::string& key) const override { return static_cast<float>(number(key)); }
    std::string stringValue(const std::string& key) const override
    {
        std::lock_guard guard(lock_);
        const auto found = texts_.find(key);
        return found == texts_.end() ? std::string() : found->second;
    }
    void setStringValue(const std::string& key, const std::string& value) override
    {
        std::lock_guard guard(lock_);
        texts_[key] = value;
    }
    void setIntValue(const std::string& key, int32_t value) override { set(key, value); }
    void setFloatValue(const std::string& key, float value) override { set(key, value); }
    bool sync() override { return true; }
    void clear()
    {
        std::lock_guard guard(lock_);
        values_.clear();
        texts_.clear();
    }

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
