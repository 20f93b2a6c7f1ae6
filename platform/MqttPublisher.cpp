#include "MqttPublisher.h"

#include "Log.h"

#include <mosquitto.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr unsigned kFirstRetrySeconds = 1;
constexpr unsigned kLongestRetrySeconds = 10;

// libmosquitto is set up once for the process, and never torn down under a running client.
void initialiseOnce()
{
    static const bool initialised = (mosquitto_lib_init(), true);
    (void)initialised;
}

std::optional<int> portOf(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int port = std::atoi(text.c_str());
    return port >= 1 && port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

} // namespace

std::string MqttPublisher::Address::text() const
{
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/" + topic;
}

std::optional<MqttPublisher::Address> MqttPublisher::parse(const std::string& text, std::string& error)
{
    Address address;
    std::string rest;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        address.host = close == std::string::npos ? "" : text.substr(1, close - 1);
        rest = close == std::string::npos ? "" : text.substr(close + 1);
    } else {
        const size_t end = std::min(text.find_first_of(":/"), text.size());
        address.host = text.substr(0, end);
        rest = text.substr(end);
    }
    std::string port = "1883";
    if (!rest.empty() && rest.front() == ':') {
        const size_t slash = std::min(rest.find('/'), rest.size());
        port = rest.substr(1, slash - 1);
        rest = rest.substr(slash);
    }
    const std::optional<int> number = portOf(port);
    const bool topic = rest.size() > 1 && rest.front() == '/' && rest.find_first_of("+#") == std::string::npos;
    if (address.host.empty() || !number || !topic) {
        error = "needs HOST[:PORT]/TOPIC, a topic without + or #, such as 127.0.0.1:1883/sonaro/calls, not '"
            + Log::escaped(text) + "'";
        return std::nullopt;
    }
    address.port = *number;
    address.topic = rest.substr(1);
    return address;
}

MqttPublisher::MqttPublisher(Address address)
    : address_(std::move(address))
{
}

MqttPublisher::~MqttPublisher()
{
    if (!client_)
        return;
    mosquitto_disconnect(client_);
    if (looping_)
        mosquitto_loop_stop(client_, true);
    mosquitto_destroy(client_);
}

bool MqttPublisher::start(std::string& error)
{
    initialiseOnce();
    // A clean session: the broker keeps nothing of ours; what is unacknowledged is ours to resend.
    client_ = mosquitto_new(nullptr, true, this);
    if (!client_) {
        error = "cannot make an MQTT client";
        return false;
    }
    mosquitto_connect_callback_set(client_, &MqttPublisher::connected);
    mosquitto_disconnect_callback_set(client_, &MqttPublisher::disconnected);
    mosquitto_publish_callback_set(client_, &MqttPublisher::acknowledged);
    mosquitto_reconnect_delay_set(client_, kFirstRetrySeconds, kLongestRetrySeconds, true);
    // Not reachable yet is no reason to stop: the loop keeps trying.
    const int code = mosquitto_connect_async(client_, address_.host.c_str(), address_.port, kKeepAliveSeconds);
    if (code != MOSQ_ERR_SUCCESS && code != MOSQ_ERR_ERRNO)
        Log::line("MQTT: cannot reach %s yet: %s", address_.text().c_str(), mosquitto_strerror(code));
    const int loop = mosquitto_loop_start(client_);
    if (loop != MOSQ_ERR_SUCCESS) {
        error = std::string("cannot start the MQTT client: ") + mosquitto_strerror(loop);
        return false;
    }
    looping_ = true;
    return true;
}

void MqttPublisher::publish(const std::string& payload)
{
    std::lock_guard guard(lock_);
    sendLocked(payload);
}

void MqttPublisher::sendLocked(const std::string& payload)
{
    int id = 0;
    const int code = connected_ ? mosquitto_publish(client_, &id, address_.topic.c_str(), static_cast<int>(payload.size()),
                                                    payload.data(), 1, false)
                                : MOSQ_ERR_NO_CONN;
    if (code == MOSQ_ERR_SUCCESS) {
        unacknowledged_.insert(id);
    } else if (code == MOSQ_ERR_NO_CONN) {
        if (waiting_.size() == kMostWaiting) {
            waiting_.pop_front();
            if (dropped_++ == 0)
                Log::line("MQTT: more than %zu events wait for %s; the oldest are dropped", kMostWaiting, address_.text().c_str());
        }
        waiting_.push_back(payload);
    } else {
        Log::line("MQTT: an event was not sent to %s: %s", address_.text().c_str(), mosquitto_strerror(code));
    }
}

size_t MqttPublisher::flush(std::chrono::milliseconds limit)
{
    std::unique_lock guard(lock_);
    settled_.wait_for(guard, limit, [this] { return unacknowledged_.empty() && waiting_.empty(); });
    return unacknowledged_.size() + waiting_.size();
}

void MqttPublisher::connected(mosquitto*, void* self, int code)
{
    auto* publisher = static_cast<MqttPublisher*>(self);
    if (code != 0) {
        Log::line("MQTT: %s refused the connection: %s", publisher->address_.text().c_str(), mosquitto_connack_string(code));
        return;
    }
    std::lock_guard guard(publisher->lock_);
    Log::line("MQTT: %s %s", publisher->toldAway_ ? "connected again to" : "connected to", publisher->address_.text().c_str());
    publisher->toldAway_ = false;
    publisher->connected_ = true;
    std::deque<std::string> waiting;
    waiting.swap(publisher->waiting_);
    for (const std::string& payload : waiting)
        publisher->sendLocked(payload);
}

void MqttPublisher::disconnected(mosquitto*, void* self, int code)
{
    auto* publisher = static_cast<MqttPublisher*>(self);
    std::lock_guard guard(publisher->lock_);
    publisher->connected_ = false;
    if (code != 0 && !publisher->toldAway_) {
        Log::line("MQTT: lost %s; connecting again, events wait", publisher->address_.text().c_str());
        publisher->toldAway_ = true;
    }
}

void MqttPublisher::acknowledged(mosquitto*, void* self, int id)
{
    auto* publisher = static_cast<MqttPublisher*>(self);
    std::lock_guard guard(publisher->lock_);
    publisher->unacknowledged_.erase(id);
    if (publisher->unacknowledged_.empty() && publisher->waiting_.empty())
        publisher->settled_.notify_all();
}
