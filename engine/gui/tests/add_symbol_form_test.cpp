// The add-symbol form without its window: splitting the symbols text, what each source enables
// and the requests an Apply routes.

#include "engine/gui/add_symbol_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/text_convert.h"

namespace {

constexpr long kToday = 46000;

std::vector<CString> Items(const wchar_t* text) {
    CString rest = text;
    std::vector<CString> items;
    for (CString item = NextSymbolItem(rest); !item.IsEmpty() && items.size() < 20;
         item = NextSymbolItem(rest))
        items.push_back(item);
    return items;
}

TEST(NextSymbolItemTest, CommasOutsideBracketsSplitAndAnEmptyItemEnds) {
    EXPECT_EQ(Items(L"[A,B],C"), (std::vector<CString>{L"[A,B]", L"C"}));
    EXPECT_EQ(Items(L"AAPL,,MSFT"), (std::vector<CString>{L"AAPL"}));
    EXPECT_EQ(Items(L"AAPL, ,MSFT"), (std::vector<CString>{L"AAPL", L" ", L"MSFT"}));
    EXPECT_EQ(Items(L"msft"), (std::vector<CString>{L"msft"}));
    EXPECT_TRUE(Items(L"").empty());
}

class AddSymbolFormTest : public ::testing::Test {
  protected:
    AddSymbolFormTest() {
        realtime_.AddSource(L"EODHD", L"", L"", 16, 0);
        realtime_.AddSource(L"YAHOO", L"", L"", 1, 0);
        realtime_.AddSource(L"<UNUSED>", L"", L"", 99, 0);
        historic_.AddSource(L"EODHD", L"", L"", 1031, 0);
        historic_.AddSource(L"PREMIUMDATA-US", L"", L"", 1009, 0);
        historic_.AddSource(L"TIINGO", L"", L"", 1025, 0);
    }
    // "SYMBOL source field date" per routed request.
    std::vector<std::string> Routed(const CAddSymbolForm& form) {
        std::vector<std::string> routed;
        form.Apply(
            [&](CRequestArray& request) {
                routed.push_back(jov::Utf8FromWide(request.GetSymbol().GetString()) + " " +
                                 std::to_string(request.GetSourceId()) + " " +
                                 std::to_string(request.GetFieldId(1)) + " " +
                                 std::to_string(request.GetRowParam(1)));
            },
            kToday);
        return routed;
    }

    CSourceList realtime_, historic_;
};

TEST_F(AddSymbolFormTest, OffersEachNameOnceSortedAndStartsOnTheDefaultSource) {
    historic_.AddSource(L"eodhd", L"", L"", 1031, 0);  // once, whatever the case
    historic_.AddSource(L"barchart", L"", L"", 1030, 0);
    CAddSymbolForm form(realtime_, historic_);
    EXPECT_EQ(form.GetSourceNames(), (std::vector<CString>{L"<UNUSED>", L"barchart", L"EODHD",
                                                           L"PREMIUMDATA-US", L"TIINGO", L"YAHOO"}));
    form.Reset(L"tiingo");
    EXPECT_EQ(form.GetSource(), CString(L"TIINGO"));
    // Without the default source, the first of the list that collects anything ("<UNUSED>"
    // would leave only the symbols box to use).
    form.Reset(L"NOSUCH");
    EXPECT_EQ(form.GetSource(), CString(L"barchart"));
    EXPECT_TRUE(form.daily.enabled);
    EXPECT_TRUE(form.dayQuotes.checked);
    EXPECT_TRUE(form.daily.checked);
}

TEST_F(AddSymbolFormTest, TheSourceDecidesWhatIsEnabled) {
    struct Case {
        const wchar_t* source;
        bool quotes, date, weekly, intraday;
    };
    const Case cases[] = {{L"EODHD", true, true, true, true},
                          {L"YAHOO", true, false, false, false},
                          {L"PREMIUMDATA-US", false, true, false, false},
                          {L"TIINGO", false, true, true, false},
                          {L"<UNUSED>", false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(jov::Utf8FromWide(c.source));
        CAddSymbolForm form(realtime_, historic_);
        form.intraday.checked = true;
        form.SelectSource(c.source);
        EXPECT_EQ(form.dayQuotes.enabled, c.quotes);
        EXPECT_EQ(form.enableIntraday.enabled, c.quotes);
        EXPECT_EQ(form.dateEnabled, c.date);
        EXPECT_EQ(form.daily.enabled, c.date);
        EXPECT_EQ(form.weekly.enabled, c.weekly);
        EXPECT_EQ(form.monthly.enabled, c.weekly);
        EXPECT_EQ(form.intraday.enabled, c.intraday);
    }
    // Another historical source unticks the historical intraday box.
    CAddSymbolForm form(realtime_, historic_);
    form.intraday.checked = true;
    form.SelectSource(L"TIINGO");
    EXPECT_FALSE(form.intraday.checked);
}

TEST_F(AddSymbolFormTest, ApplyRoutesBarsThenQuotesForEachSymbolUpperCased) {
    CAddSymbolForm form(realtime_, historic_);
    form.Reset(L"EODHD");
    form.symbols = L"msft, aapl";
    form.earliestDate = 45000;
    EXPECT_EQ(Routed(form), (std::vector<std::string>{"MSFT 1031 10000 45000", "MSFT 16 100 0",
                                                      "AAPL 1031 10000 45000", "AAPL 16 100 0"}));
    // A cleared date starts 90 days back; intraday wanted asks for the intraday close.
    form.earliestDate.reset();
    form.dayQuotes.checked = false;
    form.symbols = L"ibm";
    EXPECT_EQ(Routed(form), (std::vector<std::string>{"IBM 1031 10000 45910"}));
    form.daily.checked = false;
    form.intraday.checked = true;
    form.enableIntraday.checked = true;
    form.dayQuotes.checked = true;
    EXPECT_EQ(Routed(form),
              (std::vector<std::string>{"IBM 1031 80000 45910", "IBM 1031 80000 0", "IBM 16 5012 0"}));
}

TEST_F(AddSymbolFormTest, UnusedRoutesNothing) {
    CAddSymbolForm form(realtime_, historic_);
    form.Reset(L"<UNUSED>");
    form.symbols = L"MSFT";
    EXPECT_TRUE(Routed(form).empty());
}

}  // namespace
