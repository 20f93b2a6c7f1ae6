#pragma once

#include "KeyedOnCrash.h"
#include "PushToTalk.h"

#include <string>

// Push-to-talk on a serial port's RTS or DTR line. Linux raises both lines each time a port is
// opened, which no program can prevent; a port opened for each transmission would pulse the
// other line too, and could key a radio wired to it. So the port is opened once and kept with
// both lines low; each transmission moves the keyed line alone, up and down, and leaving moves
// nothing but the release.
class SerialLinePushToTalk final : public PushToTalk {
public:
    enum class Line { Rts, Dtr };
    SerialLinePushToTalk(std::string port, Line line);
    // Releases, then lets go of the port.
    ~SerialLinePushToTalk() override;
    SerialLinePushToTalk(const SerialLinePushToTalk&) = delete;
    SerialLinePushToTalk& operator=(const SerialLinePushToTalk&) = delete;

    bool open(std::string& error) override;
    void close() override;
    bool setKeyed(bool keyed, std::string& error) override;
    // The line as the port's driver holds it.
    std::optional<bool> readKeyed(std::string& error) override;
    bool lostTheLine() const override { return lostTheLine_; }
    bool cannotEverOpen() const override { return cannotEverOpen_; }

private:
    // 0 once the lines moved, else the error (said in `error`).
    int setLines(unsigned long request, int bits, std::string& error);

    std::string port_;
    int bit_;
    int fd_ = -1;
    bool keyed_ = false;
    bool lostTheLine_ = false;
    bool cannotEverOpen_ = false;
    KeyedOnCrash::Line onCrash_;
};
