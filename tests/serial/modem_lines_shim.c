// Loaded with LD_PRELOAD: a pseudo-terminal named in SONARO_SHIM_PORT behaves as a serial port
// with modem lines, and every open, close and move of its lines is written to SONARO_SHIM_LOG,
// one line each with the time in microseconds:
//   open                 the port was opened (Linux raises DTR and RTS at every open)
//   close                the port's last descriptor in this process was closed
//   lines RTS=0 DTR=0    the lines after a TIOCMBIS, TIOCMBIC or TIOCMSET that moved them
// A pseudo-terminal has no modem lines, so the lines are kept here, as a UART would keep them.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int lines;         // TIOCM_RTS | TIOCM_DTR as they stand
static int openCount;     // descriptors of the port open in this process
static int portFds[1024]; // which descriptors are the port's
static pid_t opener;       // a child forked with the port open is not the program

static void note(const char* what)
{
    const char* path = getenv("SONARO_SHIM_LOG");
    if (!path)
        return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    const int length = snprintf(line, sizeof line, "%lld %s\n", (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000, what);
    const int fd = openat(AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!write(fd, line, (size_t)length);
        close(fd);
    }
}

static void noteLines(void)
{
    char what[64];
    snprintf(what, sizeof what, "lines RTS=%d DTR=%d", (lines & TIOCM_RTS) ? 1 : 0, (lines & TIOCM_DTR) ? 1 : 0);
    note(what);
}

static int isPort(const char* path)
{
    const char* port = getenv("SONARO_SHIM_PORT");
    if (!port || !path)
        return 0;
    struct stat a, b;
    return stat(port, &a) == 0 && stat(path, &b) == 0 && a.st_rdev == b.st_rdev && S_ISCHR(b.st_mode);
}

static int watched(int fd)
{
    return fd >= 0 && fd < 1024 && portFds[fd] && getpid() == opener;
}

static int opened(int fd, const char* path)
{
    if (fd < 0 || fd >= 1024 || !isPort(path))
        return fd;
    pthread_mutex_lock(&lock);
    if (opener != getpid()) { // the first open, or the first in a child
        opener = getpid();
        openCount = 0;
        memset(portFds, 0, sizeof portFds);
    }
    portFds[fd] = 1;
    ++openCount;
    note("open");
    lines |= TIOCM_RTS | TIOCM_DTR;
    noteLines();
    pthread_mutex_unlock(&lock);
    return fd;
}

int open(const char* path, int flags, ...)
{
    static int (*real)(const char*, int, ...);
    if (!real)
        real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
    va_end(args);
    return opened(real(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int close(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (watched(fd)) {
        pthread_mutex_lock(&lock);
        portFds[fd] = 0;
        if (--openCount == 0) {
            note("close");
            // The last close hangs up: the lines drop.
            const int before = lines;
            lines = 0;
            if (before != 0)
                noteLines();
        }
        pthread_mutex_unlock(&lock);
    }
    return real(fd);
}

int ioctl(int fd, unsigned long request, ...)
{
    static int (*real)(int, unsigned long, ...);
    if (!real)
        real = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (!watched(fd) || (request != TIOCMBIS && request != TIOCMBIC && request != TIOCMSET && request != TIOCMGET))
        return real(fd, request, argument);
    pthread_mutex_lock(&lock);
    const int before = lines;
    const int bits = *(int*)argument & (TIOCM_RTS | TIOCM_DTR);
    if (request == TIOCMBIS)
        lines |= bits;
    else if (request == TIOCMBIC)
        lines &= ~bits;
    else if (request == TIOCMSET)
        lines = bits;
    else
        *(int*)argument = lines | TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
    if (lines != before)
        noteLines();
    pthread_mutex_unlock(&lock);
    return 0;
}
