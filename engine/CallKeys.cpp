/*
 * Keeps the DTMF and five-tone dial strings and the selective-call standard, all behind one mutex.
 * Strings are swapped as whole immutable shared objects. A reader keeps its own pointer, so the
 * string it holds stays valid after a later write.
 */
#include "CallKeys.h"

#include "SelcallStandards.h"

CallKeys::CallKeys()
    : standard_(SelcallStandards::zvei1())
{
}

CallKeys::Shared CallKeys::read(const Shared& field) const
{
    std::lock_guard guard(lock_);
    // Only the pointer is copied under the lock; the string is shared.
    return field;
}

void CallKeys::write(Shared& field, std::u16string keys)
{
    // Made outside the lock; the old string is let go outside it too.
    Shared fresh = std::make_shared<const std::u16string>(std::move(keys));
    std::lock_guard guard(lock_);
    // After the swap, fresh holds the old string. Locals are destroyed in reverse order, so the
    // guard unlocks before fresh releases it.
    field.swap(fresh);
}

CallKeys::Shared CallKeys::dtmf() const
{
    return read(dtmf_);
}

void CallKeys::setDtmf(std::u16string keys)
{
    write(dtmf_, std::move(keys));
}

CallKeys::Shared CallKeys::zvei() const
{
    return read(zvei_);
}

void CallKeys::setZvei(std::u16string keys)
{
    write(zvei_, std::move(keys));
}

SelcallStandard CallKeys::standard() const
{
    std::lock_guard guard(lock_);
    return standard_;
}

void CallKeys::setStandard(const SelcallStandard& standard)
{
    std::lock_guard guard(lock_);
    standard_ = standard;
}
