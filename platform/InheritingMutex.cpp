#include "InheritingMutex.h"

InheritingMutex::InheritingMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

InheritingMutex::~InheritingMutex()
{
    pthread_mutex_destroy(&mutex_);
}

void InheritingMutex::lock()
{
    pthread_mutex_lock(&mutex_);
}

bool InheritingMutex::try_lock()
{
    return pthread_mutex_trylock(&mutex_) == 0;
}

void InheritingMutex::unlock()
{
    pthread_mutex_unlock(&mutex_);
}
