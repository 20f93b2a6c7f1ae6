#include "SerialLinePushToTalk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string describe(const char* what, const std::string& port, int error)
{
    return std::string(what) + " " + port + ": " + std::strerror(error);
}

// The port has no modem lines to move (a pseudo-terminal, a plain file).
bool hasNoLines(int error)
{
    return error == ENOTTY || error == EINVAL;
}

// The port went away (a USB adapter pulled) rather than refusing one command.
bool isLineLost(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

} // namespace

SerialLinePushToTalk::SerialLinePushToTalk(std::string port, Line line)
    : port_(std::move(port))
    , bit_(line == Line::Rts ? TIOCM_RTS : TIOCM_DTR)
    // Async-signal-safe: one system call.
    , onCrash_{[](void* self) {
                   const auto* line = static_cast<SerialLinePushToTalk*>(self);
                   int bit = line->bit_;
                   ::ioctl(line->fd_, TIOCMBIC, &bit);
               },
               this}
{
}

SerialLinePushToTalk::~SerialLinePushToTalk()
{
    std::string ignored;
    if (keyed_)
        setKeyed(false, ignored);
    close();
}

bool SerialLinePushToTalk::open(std::string& error)
{
    if (fd_ >= 0)
        return true;
    lostTheLine_ = false;
    // Never blocks on the modem's carrier; never becomes the controlling terminal.
    fd_ = ::open(port_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int failure = errno;
        error = describe("cannot open the serial port", port_, failure);
        cannotEverOpen_ = failure == ENOENT || failure == EACCES || failure == ENOTDIR;
        return false;
    }
    termios settings{};
    if (::tcgetattr(fd_, &settings) != 0) {
        error = port_ + " is not a serial port";
        cannotEverOpen_ = true;
        close();
        return false;
    }
    // Another program's open would raise both lines again: refused while Sonaro holds the port.
    ::ioctl(fd_, TIOCEXCL);
    // Both lines down at once: the open raised them.
    if (const int failure = setLines(TIOCMBIC, TIOCM_RTS | TIOCM_DTR, error)) {
        cannotEverOpen_ = hasNoLines(failure);
        close();
        return false;
    }
    return true;
}

void SerialLinePushToTalk::close()
{
    if (fd_ < 0)
        return;
    KeyedOnCrash::released(onCrash_);
    ::close(fd_);
    fd_ = -1;
    keyed_ = false;
}

int SerialLinePushToTalk::setLines(unsigned long request, int bits, std::string& error)
{
    if (::ioctl(fd_, request, &bits) == 0)
        return 0;
    const int failure = errno;
    lostTheLine_ = isLineLost(failure);
    error = describe(request == TIOCMBIS ? "cannot raise the line of" : "cannot lower the line of", port_, failure);
    return failure;
}

bool SerialLinePushToTalk::setKeyed(bool keyed, std::string& error)
{
    if (fd_ < 0) {
        error = "push-to-talk is not open";
        return false;
    }
    if (!KeyedOnCrash::setKeyed(onCrash_, keyed, [&] { return setLines(keyed ? TIOCMBIS : TIOCMBIC, bit_, error) == 0; }))
        return false;
    keyed_ = keyed;
    return true;
}

std::optional<bool> SerialLinePushToTalk::readKeyed(std::string& error)
{
    error.clear();
    int lines = 0;
    if (fd_ < 0)
        return std::nullopt;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) {
        const int failure = errno;
        lostTheLine_ = isLineLost(failure);
        if (!hasNoLines(failure))
            error = describe("cannot read the lines of", port_, failure);
        return std::nullopt;
    }
    return (lines & bit_) != 0;
}
