// Batches of attached records: sizes, skipped records and the encoding of symbols.

#include "engine/streaming/quote_batch.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/quotes/quote2.h"

namespace {

struct Case {
    const wchar_t* symbol;
    bool keepSlash;
    const wchar_t* sent;
};

TEST(QuoteBatch, SymbolsAreEncodedSoThatNoneAddsAQueryKey) {
    const Case cases[] = {
        {L"AT&T", false, L"AT%26T"},
        {L"AT&T", true, L"AT%26T"},
        {L"BRK/B", false, L"BRK%2FB"},
        {L"BRK/B", true, L"BRK/B"},
        {L"A&B&C", false, L"A%26B%26C"},
        {L"&X", false, L"%26X"},
        {L"X?apikey=1", false, L"X%3Fapikey%3D1"},
        {L"A,B", false, L"A%2CB"},
        {L"^GSPC", false, L"%5EGSPC"},
        {L"BRK-B.US", true, L"BRK-B.US"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.sent), EncodeStreamSymbol(c.symbol, c.keepSlash)) << c.symbol;
}

TEST(QuoteBatch, BatchesSkipUnknownAndDroppedRecords) {
    std::vector<std::unique_ptr<CQuote2>> records;
    std::vector<CQuote2*> quotes;
    for (const wchar_t* symbol : {L"A", L"B&C", L"GONE", L"D", L"E", L"DROPPED", L"F"}) {
        records.push_back(std::make_unique<CQuote2>(nullptr, 16));
        records.back()->SetSymbol(symbol);
        quotes.push_back(records.back().get());
    }
    records[2]->SetStatus(kQuoteStatusNotFound);
    records[5]->removed = 1;
    size_t next = 0;
    const CQuoteBatch first = NextQuoteBatch(quotes, next, 3, true);
    EXPECT_EQ(3, first.count);
    EXPECT_EQ(CString(L"A"), first.first);
    EXPECT_EQ(CString(L"B%26C,D"), first.others);
    EXPECT_EQ(3u, first.quotes.size());
    EXPECT_EQ(records[1].get(), first.quotes.at(L"B&C"));
    const CQuoteBatch second = NextQuoteBatch(quotes, next, 3, true);
    EXPECT_EQ(2, second.count);
    EXPECT_EQ(CString(L"E"), second.first);
    EXPECT_EQ(CString(L"F"), second.others);
    EXPECT_EQ(0, NextQuoteBatch(quotes, next, 3, true).count);
}

}  // namespace
