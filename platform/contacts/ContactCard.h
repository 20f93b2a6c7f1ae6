#pragma once

#include <QString>

#include <vector>

struct ContactPhone {
    QString number; // as written in the card
    QString label;  // "Mobile", "Home", a custom label, or "Phone"
};

// One person of the user's contacts, as the picker shows them.
struct ContactCard {
    QString name; // the full name, else the organisation, else the nickname
    std::vector<ContactPhone> phones;
};
