#include "HamlibPushToTalk.h"

#include "KeyedOnCrash.h"

#include <hamlib/rig.h>

#include <cstdlib>

namespace {

// Hamlib's message, without the line break it ends with.
std::string reasonFor(int status)
{
    std::string reason = rigerror2(status);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

std::string hamlibError(const char* what, int status)
{
    return std::string(what) + ": " + reasonFor(status);
}

bool setConf(RIG* rig, const char* name, const std::string& value, std::string& error)
{
    const int status = rig_set_conf(rig, rig_token_lookup(rig, name), value.c_str());
    if (status != RIG_OK)
        error = hamlibError(name, status);
    return status == RIG_OK;
}

// The connection, not the radio's answer, failed: a killed server, a pulled cable. A timeout is
// not one: the server may only be slow, and what was sent stays in order on the connection.
bool isLineLost(int status)
{
    const int code = std::abs(status); // Hamlib returns its codes negated
    return code == RIG_EIO || code == RIG_EPROTO || code == RIG_BUSERROR;
}

// Waits are bounded where the radio answers: one try, a short timeout. The answer read back is
// the radio's own, never Hamlib's memory of what it was told.
bool boundTheWaits(RIG* rig, PttConfig::Kind kind, std::string& error)
{
    rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
    if (kind != PttConfig::Kind::Rig && kind != PttConfig::Kind::Rigctld)
        return true;
    return setConf(rig, "timeout", std::to_string(HamlibPushToTalk::kAnswerTimeoutMs), error)
        && setConf(rig, "retry", "0", error);
}

} // namespace

HamlibPushToTalk::HamlibPushToTalk(PttConfig config)
    : config_(std::move(config))
    , onCrash_{[](void* self) { rig_set_ptt(static_cast<HamlibPushToTalk*>(self)->rig_, RIG_VFO_CURR, RIG_PTT_OFF); }, this}
{
}

HamlibPushToTalk::~HamlibPushToTalk()
{
    std::string ignored;
    if (keyed_)
        setKeyed(false, ignored);
    close();
    if (rig_)
        rig_cleanup(rig_); // set up, never opened
}

void HamlibPushToTalk::close()
{
    if (!opened_)
        return;
    KeyedOnCrash::released(onCrash_);
    rig_close(rig_);
    // A reconnect starts from a new handle, as after a failed opening.
    rig_cleanup(rig_);
    rig_ = nullptr;
    opened_ = false;
}

bool HamlibPushToTalk::open(std::string& error)
{
    if (opened_)
        return true;
    lostTheLine_ = false;
    // Hamlib's own chatter would bury the one line that matters.
    rig_set_debug(RIG_DEBUG_NONE);
    using Kind = PttConfig::Kind;
    const rig_model_t model = config_.kind == Kind::Rig ? config_.rigModel
        : config_.kind == Kind::Rigctld                 ? RIG_MODEL_NETRIGCTL
                                                        : RIG_MODEL_DUMMY;
    if (!rig_)
        rig_ = rig_init(model);
    if (!rig_) {
        error = "Hamlib knows no rig model " + std::to_string(model) + " (rigctl --list names them)";
        cannotEverOpen_ = true;
        return false;
    }
    bool configured = boundTheWaits(rig_, config_.kind, error);
    switch (config_.kind) {
    case Kind::Rig:
    case Kind::Rigctld:
        configured = configured && setConf(rig_, "rig_pathname", config_.port, error);
        break;
    case Kind::Rts:
    case Kind::Dtr:
    case Kind::Cm108:
    case Kind::Gpio: {
        const char* type = config_.kind == Kind::Rts ? "RTS" : config_.kind == Kind::Dtr ? "DTR" : config_.kind == Kind::Cm108 ? "CM108" : "GPIO";
        configured = configured && setConf(rig_, "ptt_type", type, error) && setConf(rig_, "ptt_pathname", config_.port, error);
        break;
    }
    case Kind::None:
    case Kind::Vox: // keyed by the sound itself, never through Hamlib
        break;
    }
    if (!configured) {
        cannotEverOpen_ = true;
        return false;
    }
    const int status = rig_open(rig_);
    if (status != RIG_OK) {
        error = "cannot reach " + config_.text() + ": " + reasonFor(status);
        // What a failed opening allocated is lost to the next one on the same handle.
        rig_cleanup(rig_);
        rig_ = nullptr;
        return false;
    }
    opened_ = true;
    return true;
}

bool HamlibPushToTalk::setKeyed(bool keyed, std::string& error)
{
    if (!opened_) {
        error = "push-to-talk is not open";
        return false;
    }
    const bool done = KeyedOnCrash::setKeyed(onCrash_, keyed, [&] {
        const int status = rig_set_ptt(rig_, RIG_VFO_CURR, keyed ? RIG_PTT_ON : RIG_PTT_OFF);
        lostTheLine_ = isLineLost(status);
        if (status != RIG_OK)
            error = hamlibError(keyed ? "cannot key the transmitter" : "cannot release the transmitter", status);
        return status == RIG_OK;
    });
    if (done)
        keyed_ = keyed;
    return done;
}

std::optional<bool> HamlibPushToTalk::readKeyed(std::string& error)
{
    error.clear();
    // A serial line or a pin has no one to ask: what it was set to is all there is.
    if (!opened_ || (config_.kind != PttConfig::Kind::Rig && config_.kind != PttConfig::Kind::Rigctld))
        return std::nullopt;
    ptt_t ptt = RIG_PTT_OFF;
    const int status = rig_get_ptt(rig_, RIG_VFO_CURR, &ptt);
    lostTheLine_ = isLineLost(status);
    if (std::abs(status) == RIG_ENIMPL || std::abs(status) == RIG_ENAVAIL)
        return std::nullopt; // this rig cannot say
    if (status != RIG_OK) {
        error = hamlibError("cannot read push-to-talk back", status);
        return std::nullopt;
    }
    return ptt != RIG_PTT_OFF;
}
