/*
 * Checks MqttPublisher::parse on addresses a user types as HOST[:PORT]/TOPIC. A host may be a
 * bracketed IPv6 address, a missing port becomes 1883, a port must lie from 1 to 65535 and the
 * topic must be non-empty and free of + and #. Every refused text gives the same message, which
 * names the form and quotes the input.
 */
#include "MqttPublisher.h"

#include <gtest/gtest.h>

// HOST[:PORT]/TOPIC as a user writes it; anything else refused with the form to use.
TEST(MqttAddress, FormsAndWhatIsRefused)
{
    const struct {
        const char* text;
        const char* host; // nullptr: refused
        int port;
        const char* topic;
    } cases[] = {
        {"127.0.0.1:1884/sonaro/calls", "127.0.0.1", 1884, "sonaro/calls"},
        {"broker.local/alarm", "broker.local", 1883, "alarm"},
        {"[::1]:8883/a/b/c", "::1", 8883, "a/b/c"},
        {"[fe80::1]/x", "fe80::1", 1883, "x"},
        {"host:1/t", "host", 1, "t"},
        {"host:65535/t", "host", 65535, "t"},
        {"host:65536/t", nullptr, 0, nullptr},
        {"host:0/t", nullptr, 0, nullptr},
        {"host:/t", nullptr, 0, nullptr},
        {"host:12a/t", nullptr, 0, nullptr},
        {"host", nullptr, 0, nullptr},
        {"host/", nullptr, 0, nullptr},
        {"/topic", nullptr, 0, nullptr},
        {"host/sonaro/+", nullptr, 0, nullptr},
        {"host/sonaro/#", nullptr, 0, nullptr},
        {"[::1/t", nullptr, 0, nullptr},
        {"", nullptr, 0, nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<MqttPublisher::Address> address = MqttPublisher::parse(c.text, error);
        // A null host marks a text that must be refused; the message is compared whole and the
        // field checks are skipped.
        if (!c.host) {
            EXPECT_FALSE(address) << c.text;
            EXPECT_EQ(error, std::string("needs HOST[:PORT]/TOPIC, a topic without + or #, such as "
                                         "127.0.0.1:1883/sonaro/calls, not '") + c.text + "'");
            continue;
        }
        ASSERT_TRUE(address) << c.text << ": " << error;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->topic, c.topic) << c.text;
    }
    std::string error;
    // text() puts the brackets back around an IPv6 host, so "[::1]:8883/a" comes out as it went
    // in.
    EXPECT_EQ(MqttPublisher::parse("[::1]:8883/a", error)->text(), "[::1]:8883/a"); // as messages name it
}
