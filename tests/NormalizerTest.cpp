#include "ToneEngine.h"

#include <gtest/gtest.h>

TEST(Normalizer, WrittenNumbersBecomeDialStrings)
{
    const struct {
        std::u16string written;
        std::u16string dialled;
    } cases[] = {
        {u"+49 (30) 123-45", u"00493012345"},
        {u"+1 (555) 123-4567", u"0015551234567"},
        {u"++49", u"000049"},
        {u"(+49)", u"0049"},
        {u"*31#0171 234", u"*310171234"},     // the star stays, the hash goes
        {u"0800-FLOWERS", u"0800FLOWERS"},    // letters stay where they are
        {u"030.1234", u"030.1234"},           // a dot stays
        {u"030/1234\\5", u"03012345"},        // slashes and backslashes go
        {u"030\t12 34", u"030\t1234"},        // a tab stays, the plain space goes
        {u"030\u00A01234", u"030\u00A01234"}, // so does a no-break space
        {u"  - / ( ) # ", u""},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToneEngine::dialStringOf(c.written), c.dialled)
            << std::string(c.written.begin(), c.written.end());
}
