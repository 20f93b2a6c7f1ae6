#include "Log.h"

#include <cstdarg>
#include <cstdint>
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

bool quietLines = false;
std::string& currentPrefix()
{
    static std::string prefix;
    return prefix;
}

bool isDebug(const std::string& text)
{
    return text.rfind("DEBUG: ", 0) == 0;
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

void Log::write(const std::string& raw)
{
    const std::string text = escaped(raw);
    const bool debug = isDebug(text);
    std::lock_guard guard(sinkLock());
    if (quietLines && debug)
        return;
    if (currentSink()) {
        currentSink()(text);
        return;
    }
    // One write per line keeps lines from different threads whole.
    const std::string withNewline = (debug ? std::string() : currentPrefix()) + text + '\n';
    std::fwrite(withNewline.data(), 1, withNewline.size(), stderr);
    std::fflush(stderr);
}

void Log::setSink(Sink sink)
{
    std::lock_guard guard(sinkLock());
    currentSink() = std::move(sink);
}

void Log::setQuiet(bool quiet)
{
    std::lock_guard guard(sinkLock());
    quietLines = quiet;
}

void Log::setPrefix(std::string prefix)
{
    std::lock_guard guard(sinkLock());
    currentPrefix() = std::move(prefix);
}

std::string Log::escaped(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            // The eight-bit controls, which some terminals obey as well.
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 0xf];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Log::utf8(char16_t unit)
{
    const uint32_t code = (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit;
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}
