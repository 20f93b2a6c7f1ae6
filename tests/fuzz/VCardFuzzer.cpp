// libFuzzer target: any bytes given to the vCard reader must be read or skipped, never crash or leak.

#include "Log.h"
#include "VCardReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        Log::setSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const ContactCard& card : VCardReader::readAll(text)) {
        for (const ContactPhone& phone : card.phones)
            (void)phone.number.size();
    }
    return 0;
}
