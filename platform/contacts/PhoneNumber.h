#pragma once

#include <string>

// A number as a contact card writes it, made dialable. Header-only, so that the engine and the
// command line can dial a picked number without linking the address books.
namespace PhoneNumber {

// "+" becomes "00"; parentheses, plain spaces, slashes, backslashes, "#" and hyphens go;
// everything else stays.
inline std::u16string dialString(const std::u16string& written)
{
    std::u16string result;
    result.reserve(written.size() + 2);
    for (const char16_t unit : written) {
        switch (unit) {
        case u'+':
            result += u"00";
            break;
        case u'(':
        case u')':
        case u' ':
        case u'/':
        case u'\\':
        case u'#':
        case u'-':
            break;
        default:
            result += unit;
        }
    }
    return result;
}

} // namespace PhoneNumber
