#pragma once

#include "SelcallStandard.h"

#include <memory>
#include <mutex>
#include <string>

// The dial strings a call plays and the standard a selective call is sent in. The screens change
// them while a worker reads them at every step, so they are exchanged under one lock. A string is
// shared, not copied: a worker looks at it afresh at every step, and a string of a million keys
// must not be copied a million times.
class CallKeys {
public:
    using Shared = std::shared_ptr<const std::u16string>;

    CallKeys();

    Shared dtmf() const;
    void setDtmf(std::u16string keys);
    Shared zvei() const;
    void setZvei(std::u16string keys);
    SelcallStandard standard() const;
    void setStandard(const SelcallStandard& standard);

private:
    Shared read(const Shared& field) const;
    void write(Shared& field, std::u16string keys);

    mutable std::mutex lock_;
    Shared dtmf_ = std::make_shared<const std::u16string>();
    Shared zvei_ = std::make_shared<const std::u16string>();
    SelcallStandard standard_;
};
