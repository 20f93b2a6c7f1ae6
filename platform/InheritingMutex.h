#pragma once

#include <pthread.h>

// A mutex whose holder runs at the priority of the most urgent thread waiting for it. The sound
// thread runs in real time and shares the mixer with ordinary threads: with a plain mutex, an
// ordinary thread preempted by a busy machine while it holds the lock keeps the sound thread
// waiting, and the server runs dry. Lockable, for std::lock_guard and std::unique_lock.
class InheritingMutex {
public:
    InheritingMutex();
    ~InheritingMutex();
    InheritingMutex(const InheritingMutex&) = delete;
    InheritingMutex& operator=(const InheritingMutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();

private:
    pthread_mutex_t mutex_;
};
