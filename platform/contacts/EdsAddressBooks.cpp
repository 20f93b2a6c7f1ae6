#include "EdsAddressBooks.h"

// libebook's headers use names that Qt defines as keywords; they come first.
#include <libebook/libebook.h>

#include "Log.h"
#include "VCardReader.h"

#include <memory>

namespace {

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, GErrorFree>;

QString messageOf(const GError* error)
{
    return error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
}

// One book's people with a number, through the same vCard reading as the files.
bool cancelled(const ContactLoading* loading)
{
    return loading && loading->cancelled.load(std::memory_order_relaxed);
}

void readBook(ESource* source, std::vector<ContactCard>& cards, ContactLoading* loading)
{
    GError* raw = nullptr;
    // The local book never reports "connected"; not waiting is what makes this return at once.
    EClient* client = e_book_client_connect_sync(source, static_cast<guint32>(-1), nullptr, &raw);
    Error error(raw);
    if (!client) {
        Log::line("Cannot open the address book %s: %s", e_source_get_display_name(source), qPrintable(messageOf(raw)));
        return;
    }
    EBookQuery* query = e_book_query_field_exists(E_CONTACT_TEL);
    char* expression = e_book_query_to_string(query);
    e_book_query_unref(query);
    GSList* contacts = nullptr;
    raw = nullptr;
    if (e_book_client_get_contacts_sync(E_BOOK_CLIENT(client), expression, &contacts, nullptr, &raw)) {
        VCardReadReport report;
        for (GSList* item = contacts; item && !cancelled(loading); item = item->next) {
            if (loading)
                loading->cardsRead.fetch_add(1, std::memory_order_relaxed);
            char* text = e_vcard_to_string(E_VCARD(item->data), EVC_FORMAT_VCARD_30);
            if (std::optional<ContactCard> card = VCardReader::readCard(QByteArray(text), report); card && !card->phones.empty())
                cards.push_back(std::move(*card));
            g_free(text);
        }
        g_slist_free_full(contacts, g_object_unref);
        if (!report.empty())
            Log::line("Contacts in the address book %s: %s", e_source_get_display_name(source), report.summary().c_str());
    } else {
        Log::line("Cannot read the address book %s: %s", e_source_get_display_name(source), qPrintable(messageOf(raw)));
        g_clear_error(&raw);
    }
    g_free(expression);
    g_object_unref(client);
}

} // namespace

std::optional<std::vector<ContactCard>> EdsAddressBooks::readAll(QString& why, ContactLoading* loading)
{
    GError* raw = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &raw);
    if (!registry) {
        why = messageOf(raw);
        g_clear_error(&raw);
        return std::nullopt;
    }
    GList* sources = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_ADDRESS_BOOK);
    if (!sources) {
        // A session without the address-book service: nothing to ask.
        why = QStringLiteral("no address books are registered");
        g_object_unref(registry);
        return std::nullopt;
    }
    std::vector<ContactCard> cards;
    for (GList* source = sources; source && !cancelled(loading); source = source->next)
        readBook(E_SOURCE(source->data), cards, loading);
    g_list_free_full(sources, g_object_unref);
    g_object_unref(registry);
    return cards;
}
