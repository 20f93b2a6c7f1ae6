#include "PttConfig.h"

#include <charconv>

namespace {

constexpr const char* kForms = "rig:MODEL:PORT, rts:PORT, dtr:PORT, cm108:PORT, gpio:PIN, rigctld:HOST:PORT, vox[:SECONDS[:LEVEL]] or none";

struct Prefix {
    std::string_view name;
    PttConfig::Kind kind;
};

constexpr Prefix kPrefixes[] = {
    {"rig", PttConfig::Kind::Rig},     {"rts", PttConfig::Kind::Rts},   {"dtr", PttConfig::Kind::Dtr},
    {"cm108", PttConfig::Kind::Cm108}, {"gpio", PttConfig::Kind::Gpio}, {"rigctld", PttConfig::Kind::Rigctld},
    {"vox", PttConfig::Kind::Vox},
};

bool readNumber(std::string_view text, double least, double most, double& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= least && value <= most;
}

// "SECONDS[:LEVEL]", both optional: the lead-in's length, 0.05 to 3 s, and its level, above 0
// and at most the tones' own.
bool readLeadIn(std::string_view text, PttConfig& config)
{
    if (text.empty())
        return true;
    const size_t colon = text.find(':');
    if (!readNumber(text.substr(0, colon), 0.05, 3.0, config.leadIn))
        return false;
    if (colon == std::string_view::npos)
        return true;
    return readNumber(text.substr(colon + 1), 0.01, 1.0, config.leadInLevel);
}

bool isPortNumber(std::string_view text)
{
    int port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc() && end == text.data() + text.size() && port > 0 && port < 65536;
}

} // namespace

std::optional<PttConfig> PttConfig::parse(std::string_view text, std::string& error)
{
    PttConfig config;
    if (text.empty() || text == "none")
        return config;
    const size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    std::string_view rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    const Prefix* prefix = nullptr;
    for (const Prefix& candidate : kPrefixes) {
        if (candidate.name == name)
            prefix = &candidate;
    }
    const auto fail = [&](const std::string& why) -> std::optional<PttConfig> {
        error = "push-to-talk '" + std::string(text) + "': " + why;
        return std::nullopt;
    };
    if (!prefix)
        return fail(std::string("the forms are ") + kForms);
    config.kind = prefix->kind;
    if (config.kind == Kind::Rig) {
        const size_t second = rest.find(':');
        const std::string_view model = rest.substr(0, second);
        const auto [end, ec] = std::from_chars(model.data(), model.data() + model.size(), config.rigModel);
        if (ec != std::errc() || end != model.data() + model.size() || config.rigModel <= 0)
            return fail("rig needs Hamlib's model number and the port, as rig:MODEL:PORT (rigctl --list names the models)");
        rest = second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);
    }
    if (config.kind == Kind::Vox) {
        if ((colon != std::string_view::npos && rest.empty()) || !readLeadIn(rest, config))
            return fail("vox takes the lead-in's seconds (0.05 to 3) and its level (0.01 to 1), as vox:0.3:1");
        config.port = std::string(rest);
        return config;
    }
    if (rest.empty())
        return fail(std::string(name) + (config.kind == Kind::Gpio ? " needs the pin" : config.kind == Kind::Rigctld ? " needs HOST:PORT" : " needs the port"));
    if (config.kind == Kind::Rigctld) {
        const size_t last = rest.rfind(':');
        if (last == std::string_view::npos || last == 0 || !isPortNumber(rest.substr(last + 1)))
            return fail("rigctld needs HOST:PORT, as rigctld:127.0.0.1:4532");
    }
    config.port = std::string(rest);
    return config;
}

std::string PttConfig::text() const
{
    for (const Prefix& prefix : kPrefixes) {
        if (prefix.kind != kind)
            continue;
        std::string text(prefix.name);
        if (kind == Kind::Rig) {
            text += ':';
            text += std::to_string(rigModel);
        }
        if (kind == Kind::Vox && port.empty())
            return text;
        text += ':';
        text += port;
        return text;
    }
    return "none";
}
