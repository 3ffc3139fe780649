// A column's caption in its header cell: wrapped onto the header's lines while it fits whole,
// cut at its end with an ellipsis (its beginning kept) where it does not, and the least width at
// which it shows whole. Texts measured at 6 pixels a character, as a fixed-pitch font would.

#include "platform/ui/grid_header_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/cstring_print.h"

namespace {

using jov::ui::HeaderTextWidth;
using jov::ui::LayOutHeaderText;

int SixPixelsEach(const CString& text) { return 6 * text.GetLength(); }

TEST(GridHeaderText, CaptionsWrapOntoTheLinesAndAreCutAtTheirEndWhenTheyDoNotFit) {
    struct Case {
        const wchar_t* caption;
        int width, lines;
        std::vector<CString> expected;
        bool cut;
    };
    const Case cases[] = {
        {L"Date", 60, 2, {L"Date"}, false},
        {L"Ex Dividend Date", 70, 2, {L"Ex Dividend", L"Date"}, false},
        {L"Ex Dividend Date", 96, 1, {L"Ex Dividend Date"}, false},
        {L"Ex Dividend Date", 70, 1, {L"Ex Dividen\u2026"}, true},
        {L"Ex Dividend Date", 40, 2, {L"Ex", L"Divid\u2026"}, true},
        {L"Capitalization", 50, 2, {L"Capital\u2026"}, true},
        {L"Split Reason", 40, 1, {L"Split\u2026"}, true},
        {L"", 40, 2, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << CString(c.caption).ToUtf8() << " in " << c.width << " x " << c.lines);
        const jov::ui::HeaderTextLayout layout = LayOutHeaderText(c.caption, c.width, c.lines, SixPixelsEach);
        EXPECT_EQ(layout.lines, c.expected);
        EXPECT_EQ(layout.cut, c.cut);
        for (const CString& line : layout.lines) EXPECT_LE(SixPixelsEach(line), c.width);
    }
}

TEST(GridHeaderText, TheLeastWidthShowsTheCaptionWholeOnItsLines) {
    EXPECT_EQ(HeaderTextWidth(L"Ex Dividend Date", 1, SixPixelsEach), 96);
    // "Ex Dividend" over "Date" rather than "Ex" over "Dividend Date".
    EXPECT_EQ(HeaderTextWidth(L"Ex Dividend Date", 2, SixPixelsEach), 66);
    EXPECT_EQ(HeaderTextWidth(L"Ex Dividend Date", 3, SixPixelsEach), 48);
    EXPECT_EQ(HeaderTextWidth(L"Capitalization", 2, SixPixelsEach), 84);
    EXPECT_EQ(HeaderTextWidth(L"", 2, SixPixelsEach), 0);
    for (const wchar_t* caption : {L"1st Week Close", L"Purchase Date", L"Last Trade Time"})
        for (int lines = 1; lines <= 3; ++lines) {
            const int width = HeaderTextWidth(caption, lines, SixPixelsEach);
            EXPECT_FALSE(LayOutHeaderText(caption, width, lines, SixPixelsEach).cut) << lines;
            EXPECT_TRUE(LayOutHeaderText(caption, width - 1, lines, SixPixelsEach).cut) << lines;
        }
}

}  // namespace
