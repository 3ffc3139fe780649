// The fast prices-line reader gives the bar the shared line parser gives, for plain lines and
// for the odd ones it hands over.

#include <gtest/gtest.h>

#include <string>

#include "engine/model/bars/historic_bar_parse.h"
#include "engine/providers/tiingo/tiingo_price_line.h"

namespace {

TEST(TiingoPriceLine, SameBarAsTheSharedParser) {
    const char* const lines[] = {
        "2024-03-28,523.07,524.61,522.78,523.21,96294910,520.69,522.22,520.4,520.83,96294910,0.0,1.0",
        "2024-03-28,0.1,1e3,-2.5,7,0,0.30000000000000004,1,1,1,1,1.595,4.0",
        "2024-03-28,523.07,,522.78,523.21,96294910,520.69,522.22,520.4,520.83,96294910,0.0,1.0",  // a gap
        "3/28/2024,523.07,524.61,522.78,523.21,96294910,520.69,522.22,520.4,520.83,96294910,0.0,1.0",
        "2024-03-28,abc,524.61,522.78,523.21,12x,520.69,522.22,520.4,520.83,96294910,0.0,1.0",
        "2024-03-28,523.07,524.61",
        "",
    };
    for (const char* line : lines) {
        const std::string text(line);
        const auto fast = ReadTiingoPriceLine(text);
        const auto shared =
            ParseHistoricBarLine(CString(std::wstring(text.begin(), text.end()).c_str()), kLayoutTiingoDaily);
        EXPECT_EQ(fast->day, shared->day) << line;
        EXPECT_EQ(fast->dateTime, shared->dateTime) << line;
        EXPECT_EQ(fast->close, shared->close) << line;
        EXPECT_EQ(fast->unadjustedClose, shared->unadjustedClose) << line;
        EXPECT_EQ(fast->high, shared->high) << line;
        EXPECT_EQ(fast->low, shared->low) << line;
        EXPECT_EQ(fast->open, shared->open) << line;
        EXPECT_EQ(fast->volume, shared->volume) << line;
        EXPECT_EQ(fast->adjustedClose, shared->adjustedClose) << line;
        EXPECT_EQ(fast->adjustedHigh, shared->adjustedHigh) << line;
        EXPECT_EQ(fast->adjustedLow, shared->adjustedLow) << line;
        EXPECT_EQ(fast->adjustedOpen, shared->adjustedOpen) << line;
        EXPECT_EQ(fast->adjustedVolume, shared->adjustedVolume) << line;
        EXPECT_EQ(fast->dividend, shared->dividend) << line;
        EXPECT_EQ(fast->splitFactor, shared->splitFactor) << line;
    }
}

}  // namespace
