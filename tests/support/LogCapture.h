#pragma once

#include "Log.h"

#include <mutex>
#include <string>
#include <vector>

// Diverts the log into a list for as long as it lives.
class LogCapture {
public:
    LogCapture()
    {
        Log::setSink([this](const std::string& line) {
            std::lock_guard guard(lock_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { Log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard guard(lock_);
        return lines_;
    }
    void clear()
    {
        std::lock_guard guard(lock_);
        lines_.clear();
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};
