#pragma once

#include <string>

// A transmitter's push-to-talk line.
class PushToTalk {
public:
    virtual ~PushToTalk() = default;
    // Reaches the radio or the line. False, with error set to one line, when it cannot.
    virtual bool open(std::string& error) = 0;
    // Blocks until the radio has taken the command.
    virtual bool setKeyed(bool keyed, std::string& error) = 0;
};
