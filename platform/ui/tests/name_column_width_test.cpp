// A property list's name column: every name whole where the names fit beside the values' least
// room; otherwise that room, widened until no two names show the same cut text, as far as the
// values' hardest limit lets it. Names measured at 6 pixels a character.

#include "platform/ui/name_column_width.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int SixPixelsEach(const CString& text) { return 6 * text.GetLength(); }

TEST(NameColumnWidth, NamesShowWholeOrAtLeastFarEnoughToBeToldApart) {
    const std::vector<CString> gains = {L"Name", L"Market Gain/Loss", L"Market Gain/Loss %"};
    const std::vector<CString> customs = {L"Custom Value 1", L"Custom Value 2", L"Cost"};
    const std::vector<CString> prices = {L"Purchase Price", L"Cost"};
    struct Case {
        const char* what;
        const std::vector<CString>* names;
        jov::ui::NameColumnRoom room;
        int expected;
    };
    const Case cases[] = {
        {"whole beside the values", &gains, {10, 300, 100, 30}, 10 + 6 * 18},
        {"cut alike: widened to the percent sign", &gains, {10, 150, 100, 30}, 10 + 6 * 18},
        {"cut alike, as far as the values let it", &gains, {10, 150, 100, 60}, 90},
        {"the numbers of two custom values", &customs, {10, 120, 80, 20}, 10 + 6 * 14},
        {"cut differently: the room the values leave", &prices, {10, 80, 40, 20}, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jov::ui::NameColumnWidth(*c.names, c.room, SixPixelsEach), c.expected) << c.what;
}

}  // namespace
