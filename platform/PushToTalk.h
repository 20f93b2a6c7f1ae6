#pragma once

#include <optional>
#include <string>

// A transmitter's push-to-talk line. Every call may block on the radio for as long as the line's
// own timeout; the transmitter makes them all on a thread of its own.
class PushToTalk {
public:
    virtual ~PushToTalk() = default;
    // Reaches the radio or the line. False, with error set to one line, when it cannot.
    virtual bool open(std::string& error) = 0;
    // Lets go of the radio, so that open() can reach it afresh.
    virtual void close() {}
    // Blocks until the radio has taken the command.
    virtual bool setKeyed(bool keyed, std::string& error) = 0;
    // What the radio says of its push-to-talk, where it can say (CAT, rigctld); nullopt with the
    // reason when it cannot tell now, and nullopt with an empty reason when it never can.
    virtual std::optional<bool> readKeyed(std::string& error)
    {
        error.clear();
        return std::nullopt;
    }
    // The last failure was the connection itself, not the radio's answer: worth reopening.
    virtual bool lostTheLine() const { return false; }
    // The last open() failed for a reason no retry can mend (a setting that cannot work).
    virtual bool cannotEverOpen() const { return false; }
};
