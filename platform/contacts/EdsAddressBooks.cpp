#include "EdsAddressBooks.h"

// libebook's headers use names that Qt defines as keywords; they come first.
#include <libebook/libebook.h>

#include "GLibHandles.h"
#include "Log.h"
#include "VCardReader.h"

namespace {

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
    const GObjectHandle<EClient> client(e_book_client_connect_sync(source, static_cast<guint32>(-1), nullptr, &raw));
    GErrorHandle error(raw);
    if (!client) {
        Log::line("Cannot open the address book %s: %s", e_source_get_display_name(source), qPrintable(messageOf(raw)));
        return;
    }
    EBookQuery* query = e_book_query_field_exists(E_CONTACT_TEL);
    const GText expression(e_book_query_to_string(query));
    e_book_query_unref(query);
    GSList* found = nullptr;
    raw = nullptr;
    const bool read = e_book_client_get_contacts_sync(E_BOOK_CLIENT(client.get()), expression.get(), &found, nullptr, &raw);
    const GObjectSList contacts(found);
    error.reset(raw);
    if (!read) {
        Log::line("Cannot read the address book %s: %s", e_source_get_display_name(source), qPrintable(messageOf(raw)));
        return;
    }
    VCardReadReport report;
    for (GSList* item = contacts.get(); item && !cancelled(loading); item = item->next) {
        if (loading)
            loading->cardsRead.fetch_add(1, std::memory_order_relaxed);
        const GText text(e_vcard_to_string(E_VCARD(item->data), EVC_FORMAT_VCARD_30));
        if (std::optional<ContactCard> card = VCardReader::readCard(QByteArray(text.get()), report); card && !card->phones.empty())
            cards.push_back(std::move(*card));
    }
    if (!report.empty())
        Log::line("Contacts in the address book %s: %s", e_source_get_display_name(source), report.summary().c_str());
}

} // namespace

std::optional<std::vector<ContactCard>> EdsAddressBooks::readAll(QString& why, ContactLoading* loading)
{
    GError* raw = nullptr;
    const GObjectHandle<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &raw));
    const GErrorHandle error(raw);
    if (!registry) {
        why = messageOf(raw);
        return std::nullopt;
    }
    const GObjectList sources(e_source_registry_list_enabled(registry.get(), E_SOURCE_EXTENSION_ADDRESS_BOOK));
    if (!sources) {
        // A session without the address-book service: nothing to ask.
        why = QStringLiteral("no address books are registered");
        return std::nullopt;
    }
    std::vector<ContactCard> cards;
    for (GList* source = sources.get(); source && !cancelled(loading); source = source->next)
        readBook(E_SOURCE(source->data), cards, loading);
    return cards;
}
