// Evolution Data Server for real. EdsWithBus runs inside its own session bus with a fresh HOME
// (eds_test.sh); EdsUnavailable on a bus that can start no services and with no session bus at
// all; EdsHung on a bus whose registry is started but never answers.

// libebook's headers use names that Qt defines as keywords; they come first.
#include <libebook/libebook.h>

#include "EdsAddressBooks.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Fixture contacts added through libebook, as another program would.
void addContacts(const std::vector<const char*>& cards)
{
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    ASSERT_TRUE(registry) << (error ? error->message : "");
    ESource* source = e_source_registry_ref_builtin_address_book(registry);
    ASSERT_TRUE(source);
    EClient* client = e_book_client_connect_sync(source, static_cast<guint32>(-1), nullptr, &error);
    ASSERT_TRUE(client) << (error ? error->message : "");
    for (const char* card : cards) {
        EContact* contact = e_contact_new_from_vcard(card);
        gchar* uid = nullptr;
        EXPECT_TRUE(e_book_client_add_contact_sync(E_BOOK_CLIENT(client), contact, E_BOOK_OPERATION_FLAG_NONE, &uid,
                                                   nullptr, &error))
            << (error ? error->message : "");
        g_clear_error(&error);
        g_free(uid);
        g_object_unref(contact);
    }
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
}

} // namespace

TEST(EdsWithBus, ListsThePeopleWithANumber)
{
    addContacts({
        "BEGIN:VCARD\nVERSION:3.0\nFN:Leitstelle Nord\nTEL;TYPE=WORK:+49 (30) 123-45\nTEL;TYPE=CELL:0171 111\nEND:VCARD",
        "BEGIN:VCARD\nVERSION:3.0\nN:Schmidt;Anna;;;\nFN:Anna Schmidt\nTEL;TYPE=HOME:030 999\nEND:VCARD",
        "BEGIN:VCARD\nVERSION:3.0\nFN:Only Mail\nEMAIL:only@example.org\nEND:VCARD",
    });
    QString why;
    const auto cards = EdsAddressBooks::readAll(why);
    ASSERT_TRUE(cards) << why.toStdString();
    std::vector<std::string> names;
    for (const ContactCard& card : *cards)
        names.push_back(card.name.toStdString());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Anna Schmidt", "Leitstelle Nord"}));
    const auto station = std::find_if(cards->begin(), cards->end(), [](const ContactCard& c) { return c.name == "Leitstelle Nord"; });
    ASSERT_EQ(station->phones.size(), 2u);
    EXPECT_EQ(station->phones[0].number, QStringLiteral("+49 (30) 123-45"));
    EXPECT_EQ(station->phones[0].label, QStringLiteral("Work"));
    EXPECT_EQ(station->phones[1].label, QStringLiteral("Mobile"));
}

// Run twice: without a session bus, and on a bus that can start no address-book service. Either
// way the files are the fallback.
TEST(EdsUnavailable, SaysWhyAndGivesNothing)
{
    LogCapture log;
    QString why;
    EXPECT_FALSE(EdsAddressBooks::readAll(why));
    EXPECT_FALSE(why.isEmpty());
}

// On a bus whose address-book service is started but never answers (eds_test.sh): the reader
// gives up on it in bounded time, and a cancel from another thread ends the wait at once.
TEST(EdsHung, GivesUpInBoundedTimeAndCancelsAtOnce)
{
    LogCapture log;
    using Clock = std::chrono::steady_clock;
    QString why;
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(EdsAddressBooks::readAll(why));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "the bus alone would wait 25 s";
    EXPECT_TRUE(why.contains(QStringLiteral("did not start"))) << why.toStdString();

    ContactLoading loading;
    std::thread canceller([&loading] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        loading.cancel();
    });
    start = Clock::now();
    EXPECT_FALSE(EdsAddressBooks::readAll(why, &loading));
    const Clock::duration waited = Clock::now() - start;
    canceller.join();
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_EQ(why, QStringLiteral("cancelled"));
}
