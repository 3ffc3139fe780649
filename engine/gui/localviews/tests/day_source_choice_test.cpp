// The day source a live-data window starts on: the preferred one when its quote set holds
// records, else the first source of the list whose set does, else the preferred one as before;
// and an intraday view's first symbol, the first of its source's set.

#include "engine/gui/localviews/day_source_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/gui/localviews/tests/quiet_quote_set.h"
#include "platform/win/single_lock.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::localviews::test::QuietQuoteSet;

class DaySourceChoiceTest : public ::testing::Test {
  protected:
    DaySourceChoiceTest() {
        sources_.AddSource(L"<UNUSED>", L"", L"", 4, 0);
        sources_.AddSource(L"YAHOO", L"", L"", 1, 0);
        sources_.AddSource(L"IQFEED", L"", L"", 7, 0);
        sources_.AddSource(L"EODHD", L"", L"", 16, 0);
        sources_.AddSource(L"EODHD2", L"", L"", 17, 0);
    }
    // A set for the source, with these symbols.
    void Quote(int sourceId, std::initializer_list<const wchar_t*> symbols) {
        auto set = std::make_unique<QuietQuoteSet>(sourceId, nullptr, nullptr);
        CSingleLock guard(&set->GetLock(), TRUE);
        for (const wchar_t* symbol : symbols) ASSERT_TRUE(set->AddSymbol(symbol, nullptr));
        sets_[sourceId] = std::move(set);
    }
    QuoteSetLookup Lookup() {
        return [this](int sourceId) -> CDayQuote* {
            auto found = sets_.find(sourceId);
            return found == sets_.end() ? nullptr : found->second.get();
        };
    }

    CSourceList sources_;
    std::map<int, std::unique_ptr<QuietQuoteSet>> sets_;
};

TEST_F(DaySourceChoiceTest, ThePreferredSourceWithRecordsElseTheFirstThatHasAny) {
    // Nothing quoted anywhere: the first preferred source as the setting names it.
    EXPECT_EQ(StartingDaySource(sources_, {L"YAHOO", L"EODHD2"}, Lookup()), L"YAHOO");
    Quote(7, {});  // a set without records counts as none
    Quote(17, {L"MSFT"});
    Quote(16, {L"AAPL.US"});
    EXPECT_EQ(StartingDaySource(sources_, {L"YAHOO"}, Lookup()), L"EODHD") << "the first in list order";
    EXPECT_EQ(StartingDaySource(sources_, {L"IQFEED"}, Lookup()), L"EODHD");
    EXPECT_EQ(StartingDaySource(sources_, {L"EODHD2"}, Lookup()), L"EODHD2");
    // The second preferred (the default day source) before the first of the list.
    EXPECT_EQ(StartingDaySource(sources_, {L"YAHOO", L"EODHD2"}, Lookup()), L"EODHD2");
    EXPECT_EQ(StartingDaySource(sources_, {L"EODHD", L"EODHD2"}, Lookup()), L"EODHD");
    // A preferred name the list does not hold, and no lookup at all.
    EXPECT_EQ(StartingDaySource(sources_, {L"NOSUCH"}, Lookup()), L"EODHD");
    EXPECT_EQ(StartingDaySource(sources_, {L"YAHOO"}, QuoteSetLookup()), L"YAHOO");
}

TEST_F(DaySourceChoiceTest, TheFirstQuotedSymbolIsTheFirstOfTheSetsOrder) {
    Quote(16, {L"MSFT.US", L"AAPL.US", L"IBM.US"});
    EXPECT_EQ(FirstQuotedSymbol(sources_, L"EODHD", Lookup()), L"AAPL.US");
    EXPECT_EQ(FirstQuotedSymbol(sources_, L"EODHD2", Lookup()), CString()) << "no set";
    EXPECT_EQ(FirstQuotedSymbol(sources_, L"NOSUCH", Lookup()), CString());
}

}  // namespace
