#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

std::mutex& sinkLock()
{
    static std::mutex lock;
    return lock;
}

Log::Sink& currentSink()
{
    static Log::Sink sink;
    return sink;
}

} // namespace

void Log::line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    write(text);
}

void Log::write(const std::string& text)
{
    std::lock_guard guard(sinkLock());
    if (currentSink()) {
        currentSink()(text);
        return;
    }
    // One write per line keeps lines from different threads whole.
    const std::string withNewline = text + '\n';
    std::fwrite(withNewline.data(), 1, withNewline.size(), stderr);
    std::fflush(stderr);
}

void Log::setSink(Sink sink)
{
    std::lock_guard guard(sinkLock());
    currentSink() = std::move(sink);
}
