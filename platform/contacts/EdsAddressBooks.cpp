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

bool cancelled(const ContactLoading* loading)
{
    return loading && loading->isCancelled();
}

bool wasCancelled(const GError* error)
{
    return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// Every wait on the service ends as soon as the load is cancelled: the registry, a book's
// connection and its query all take this cancellable. It is taken back before it goes, so a late
// cancel never reaches a freed one.
class CancellableLoad {
public:
    explicit CancellableLoad(ContactLoading* loading)
        : loading_(loading)
        , cancellable_(g_cancellable_new())
    {
        if (loading_)
            loading_->whileWaiting([cancellable = cancellable_.get()] { g_cancellable_cancel(cancellable); });
    }
    ~CancellableLoad()
    {
        if (loading_)
            loading_->whileWaiting({});
    }
    CancellableLoad(const CancellableLoad&) = delete;
    CancellableLoad& operator=(const CancellableLoad&) = delete;
    GCancellable* get() const { return cancellable_.get(); }

private:
    ContactLoading* loading_;
    GObjectHandle<GCancellable> cancellable_;
};

// One book's people with a number, through the same vCard reading as the files.
void readBook(ESource* source, std::vector<ContactCard>& cards, ContactLoading* loading, GCancellable* cancellable)
{
    GError* raw = nullptr;
    // The local book never reports "connected"; not waiting is what makes this return at once.
    const GObjectHandle<EClient> client(e_book_client_connect_sync(source, static_cast<guint32>(-1), cancellable, &raw));
    GErrorHandle error(raw);
    if (!client) {
        if (!wasCancelled(raw))
            Log::line("Cannot open the address book %s: %s", e_source_get_display_name(source), qPrintable(messageOf(raw)));
        return;
    }
    EBookQuery* query = e_book_query_field_exists(E_CONTACT_TEL);
    const GText expression(e_book_query_to_string(query));
    e_book_query_unref(query);
    GSList* found = nullptr;
    raw = nullptr;
    const bool read = e_book_client_get_contacts_sync(E_BOOK_CLIENT(client.get()), expression.get(), &found, cancellable, &raw);
    const GObjectSList contacts(found);
    error.reset(raw);
    if (!read) {
        if (!wasCancelled(raw))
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

// The registry's and the books' own waits for the bus to start their services cannot be
// cancelled: a service that never comes up would hold the reader (and the program's exit) for
// the bus's 25 s. Started first through a wait that can be, and that gives up sooner.
constexpr int kServiceStartMs = 5000;
constexpr const char* kRegistryService = "org.gnome.evolution.dataserver.Sources5";
constexpr const char* kBookService = "org.gnome.evolution.dataserver.AddressBook10";

// False, with the reason, when the service did not come up in time or the load was cancelled;
// any other answer (an unknown name, another version's) is left to the library to meet.
bool startService(const char* name, GCancellable* cancellable, QString& why)
{
    GError* raw = nullptr;
    const GObjectHandle<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &raw));
    GErrorHandle error(raw);
    if (!bus) {
        why = wasCancelled(raw) ? QStringLiteral("cancelled") : messageOf(raw);
        return false;
    }
    raw = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "StartServiceByName", g_variant_new("(su)", name, 0u), G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kServiceStartMs, cancellable, &raw);
    error.reset(raw);
    if (reply) {
        g_variant_unref(reply);
        return true;
    }
    if (wasCancelled(raw)) {
        why = QStringLiteral("cancelled");
        return false;
    }
    const bool tooSlow = g_error_matches(raw, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) || g_error_matches(raw, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT)
        || g_error_matches(raw, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) || g_error_matches(raw, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY);
    if (tooSlow) {
        why = QStringLiteral("%1 did not start: %2").arg(QString::fromUtf8(name), messageOf(raw));
        return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<ContactCard>> EdsAddressBooks::readAll(QString& why, ContactLoading* loading)
{
    const CancellableLoad load(loading);
    if (!startService(kRegistryService, load.get(), why))
        return std::nullopt;
    GError* raw = nullptr;
    const GObjectHandle<ESourceRegistry> registry(e_source_registry_new_sync(load.get(), &raw));
    const GErrorHandle error(raw);
    if (!registry) {
        why = wasCancelled(raw) ? QStringLiteral("cancelled") : messageOf(raw);
        return std::nullopt;
    }
    const GObjectList sources(e_source_registry_list_enabled(registry.get(), E_SOURCE_EXTENSION_ADDRESS_BOOK));
    if (!sources) {
        // A session without the address-book service: nothing to ask.
        why = QStringLiteral("no address books are registered");
        return std::nullopt;
    }
    if (!startService(kBookService, load.get(), why))
        return std::nullopt;
    std::vector<ContactCard> cards;
    for (GList* source = sources.get(); source && !cancelled(loading); source = source->next)
        readBook(E_SOURCE(source->data), cards, loading, load.get());
    return cards;
}
