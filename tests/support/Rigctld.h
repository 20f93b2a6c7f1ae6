#pragma once

#include <string>
#include <sys/types.h>

// Hamlib's rig daemon with its dummy rig, whose push-to-talk the rig itself answers, on a free
// loopback port: a real radio control server for push-to-talk to key.
class Rigctld {
public:
    Rigctld();
    ~Rigctld();
    Rigctld(const Rigctld&) = delete;
    Rigctld& operator=(const Rigctld&) = delete;

    bool isRunning() const { return pid_ > 0; }
    // "HOST:PORT"
    std::string address() const;
    // What an independent client reads of push-to-talk: 0, 1, or -1 when it cannot tell.
    int readPtt() const;
    void stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
};
