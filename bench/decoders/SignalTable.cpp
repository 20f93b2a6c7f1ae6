// The signals the decoders are compared on: one WAV file a case, at 44100 Hz, 16-bit mono, and a
// table of what each must be heard as ("" where a receiver must hear nothing).
// Usage: sonaro_signal_table FOLDER   (writes FOLDER/NAME.wav and FOLDER/cases.tsv)

#include "SelcallStandards.h"
#include "TestSignals.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

void put(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>(value >> (8 * i)));
}

bool writeWav(const std::string& path, const std::vector<float>& samples)
{
    std::ofstream out(path, std::ios::binary);
    const auto data = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4), put(out, 36 + data, 4), out.write("WAVEfmt ", 8), put(out, 16, 4);
    put(out, 1, 2), put(out, 1, 2), put(out, kRate, 4), put(out, kRate * 2, 4), put(out, 2, 2), put(out, 16, 2);
    out.write("data", 4), put(out, data, 4);
    for (const float sample : samples) {
        const double limited = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(sample)));
        put(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(limited * 32767))), 2);
    }
    return static_cast<bool>(out);
}

struct DtmfCase {
    const char* name;
    const char* sent;
    TestSignals::DtmfSending how;
    const char* heard;
};

// ITU-T Q.24's limits, on both sides.
const DtmfCase kDtmfCases[] = {
    {"dtmf-clean", "123A456B789C*0#D", {}, "123A456B789C*0#D"},
    {"dtmf-1.5%-high", "123A456B789C*0#D", {.lowOffset = 0.015, .highOffset = 0.015}, "123A456B789C*0#D"},
    {"dtmf-1.5%-low", "123A456B789C*0#D", {.lowOffset = -0.015, .highOffset = -0.015}, "123A456B789C*0#D"},
    {"dtmf-3.5%-high", "159D", {.lowOffset = 0.035, .highOffset = 0.035}, ""},
    {"dtmf-3.5%-low", "159D", {.lowOffset = -0.035, .highOffset = -0.035}, ""},
    {"dtmf-twist+4dB", "123A456B789C*0#D", {.twist = 4}, "123A456B789C*0#D"},
    {"dtmf-twist-8dB", "123A456B789C*0#D", {.level = -6, .twist = -8}, "123A456B789C*0#D"},
    {"dtmf-40ms", "123A456B789C*0#D", {.tone = 0.040, .gap = 0.040}, "123A456B789C*0#D"},
    {"dtmf-23ms", "1234", {.tone = 0.023, .gap = 0.060}, ""},
    {"dtmf-20ms", "1234", {.tone = 0.020, .gap = 0.060}, ""},
    {"dtmf-equal-keys-40ms-apart", "5555", {.tone = 0.060, .gap = 0.040}, "5555"},
    {"dtmf-10ms-dropout", "123", {.tone = 0.100, .dropout = 0.010}, "123"},
    {"dtmf-15dB-snr", "123A456B789C*0#D", {.snr = 15}, "123A456B789C*0#D"},
    {"dtmf-30dB-lower", "123A456B789C*0#D", {.level = -39}, "123A456B789C*0#D"},
};

struct CodeCase {
    const char* name;
    const char* digits;
    TestSignals::ToneSending how;
    const char* heard;
};

const CodeCase kCodeCases[] = {
    {"zvei1-clean", "12345", {}, "12345"},
    {"zvei1-repeats", "11233", {}, "11233"},
    {"zvei1-1%-high", "19382", {.offset = 0.01}, "19382"},
    {"zvei1-1.5%-low", "19382", {.offset = -0.015}, "19382"},
    {"zvei1-lengths-10%-off", "24680", {.jitter = 0.10}, "24680"},
    {"zvei1-30dBFS-20dB-snr-10%-off", "13579", {.level = -30, .snr = 20, .jitter = 0.10}, "13579"},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sonaro_signal_table FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream table(folder + "/cases.tsv");
    bool written = static_cast<bool>(table);
    for (const DtmfCase& c : kDtmfCases) {
        TestSignals::DtmfSending how = c.how;
        how.rate = kRate;
        written = written && writeWav(folder + "/" + c.name + ".wav", TestSignals::dtmf(c.sent, how));
        table << c.name << "\tdtmf\t" << c.heard << "\n";
    }
    for (const CodeCase& c : kCodeCases) {
        TestSignals::ToneSignal signal(c.how);
        signal.code(SelcallStandards::zvei1(), c.digits);
        written = written && writeWav(folder + "/" + c.name + ".wav", signal.samples());
        table << c.name << "\tzvei1\t" << c.heard << "\n";
    }
    // A code cut short and one too long: no call.
    TestSignals::ToneSignal partial({});
    partial.code(SelcallStandards::zvei1(), "1234", 4);
    written = written && writeWav(folder + "/zvei1-four-tones.wav", partial.samples());
    table << "zvei1-four-tones\tzvei1\t\n";
    if (!written)
        std::fprintf(stderr, "sonaro_signal_table: cannot write into %s\n", folder.c_str());
    return written ? 0 : 1;
}
