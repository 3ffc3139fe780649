// The "[/034]" form of a double quote in titles and free texts, both ways.

#include "companion/core/files/xml_names.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

namespace {

TEST(QuoteMarks, EveryMarkIsAQuoteAndEveryOtherCharacterStays) {
    struct Case {
        const wchar_t* written;
        const wchar_t* read;
        bool writtenBack = true;  // what the writer gives for the text read
    } cases[] = {
        {L"", L""},
        {L"no marks", L"no marks"},
        {L"[/034]", L"\""},
        {L"[/034][/034]", L"\"\""},
        {L"a [/034]b[/034] c", L"a \"b\" c"},
        {L"[/034]x[/034]", L"\"x\""},
        {L"[/03 [/034 [/034]4]", L"[/03 [/034 \"4]"},
        {L"\"", L"\"", false},
        {L"\u00e9[/034]\u00e9", L"\u00e9\"\u00e9"},
        {L"[[/034]]", L"[\"]"},
        {L"ends in [/03", L"ends in [/03"},
        {L"ascii [/034] then \u20ac [/034]", L"ascii \" then \u20ac \""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeQuotes(c.written), c.read) << CString(c.written).ToUtf8();
        // The reader's one pass over the file's own text gives the same.
        EXPECT_EQ(DecodeQuotesOfFileText(CString(c.written).ToUtf8().c_str()), c.read)
            << CString(c.written).ToUtf8();
        if (c.writtenBack) {
            EXPECT_EQ(EncodeQuotes(c.read), c.written) << CString(c.read).ToUtf8();
        }
    }
}

}  // namespace
