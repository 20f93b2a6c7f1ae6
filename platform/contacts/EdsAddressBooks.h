#pragma once

#include "ContactCard.h"
#include "ContactLoading.h"

#include <QString>

#include <optional>
#include <vector>

// The address books of Evolution Data Server, the contacts store of GNOME and Phosh phones.
// Read-only. Blocking: call it off the main thread.
class EdsAddressBooks {
public:
    // The people with a phone number in every enabled address book. Nothing, with the reason,
    // when there is no address-book service to ask: no session bus, or no address books.
    // Once the load is cancelled, stops between two books or contacts and ends any wait on the
    // service at once.
    static std::optional<std::vector<ContactCard>> readAll(QString& why, ContactLoading* loading = nullptr);
};
