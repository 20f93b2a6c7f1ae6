#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>

struct mosquitto;

// Messages to an MQTT broker at QoS 1, sent by libmosquitto's own thread: publish never waits on
// the network. A broker that is not there yet, or goes away, is connected to again and again.
// What was published while there was no connection waits here (up to kMostWaiting, the oldest
// dropped first) and is sent once connected; libmosquitto resends what the broker did not
// acknowledge before a connection broke.
class MqttPublisher {
public:
    static constexpr size_t kMostWaiting = 10000;

    struct Address {
        std::string host;
        int port = 1883;
        std::string topic;
        std::string text() const;
    };

    // HOST[:PORT]/TOPIC; an IPv6 host in brackets. Nothing, with the reason, for anything else.
    static std::optional<Address> parse(const std::string& text, std::string& error);

    explicit MqttPublisher(Address address);
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Starts connecting in the background. False with the reason when it cannot even try.
    bool start(std::string& error);
    void publish(const std::string& payload);
    // Waits until the broker acknowledged every message, or the time is up; how many it has not.
    size_t flush(std::chrono::milliseconds limit);

private:
    static void connected(mosquitto*, void* self, int code);
    static void disconnected(mosquitto*, void* self, int code);
    static void acknowledged(mosquitto*, void* self, int id);
    // Hands the message to libmosquitto, or keeps it until there is a connection.
    void sendLocked(const std::string& payload);

    const Address address_;
    mosquitto* client_ = nullptr;
    bool looping_ = false;
    std::mutex lock_;
    std::condition_variable settled_;
    std::set<int> unacknowledged_;
    std::deque<std::string> waiting_; // published while not connected
    bool connected_ = false;
    size_t dropped_ = 0;
    bool toldAway_ = false;
};
