// Batches of attached records: sizes, skipped records, the encoding of symbols and the batches
// kept from one cycle to the next.

#include "engine/streaming/quote_batch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/quotes/quote2.h"
#include "engine/streaming/kept_quote_batches.h"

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

// The batches of the next cycle: given again while their records and symbols stand, made anew
// where they changed, and the kept ones past the cycle's end dropped.
TEST(QuoteBatch, KeptBatchesAreGivenAgainOnlyWhileTheirRecordsAndSymbolsStand) {
    struct Change {
        const char* what;
        std::function<void(std::vector<std::unique_ptr<CQuote2>>&, std::vector<CQuote2*>&)> apply;
        std::vector<bool> remade;  // per batch of the next cycle (3 records each)
    };
    const Change changes[] = {
        {"nothing", [](auto&, auto&) {}, {false, false, false}},
        {"a symbol", [](auto& records, auto&) { records[4]->SetSymbol(L"NEW"); }, {false, true, false}},
        {"a record unknown",
         [](auto& records, auto&) { records[1]->SetStatus(kQuoteStatusNotFound); },
         {true, true, true}},
        {"the last record gone", [](auto&, auto& quotes) { quotes.pop_back(); }, {false, false, true}},
        {"three records gone", [](auto&, auto& quotes) { quotes.resize(6); }, {false, false}},
    };
    for (const Change& change : changes) {
        std::vector<std::unique_ptr<CQuote2>> records;
        std::vector<CQuote2*> quotes;
        for (const wchar_t* symbol : {L"A", L"B", L"C", L"D", L"E", L"F", L"G", L"H", L"I"}) {
            records.push_back(std::make_unique<CQuote2>(nullptr, 16));
            records.back()->SetSymbol(symbol);
            quotes.push_back(records.back().get());
        }
        CKeptQuoteBatches kept;
        int made = 0;
        auto cycle = [&] {
            std::vector<std::pair<const CKeptQuoteBatch*, int>> batches;
            kept.BeginCycle();
            size_t next = 0;
            while (const CKeptQuoteBatch* batch = kept.Next(quotes, next, 3, true, [&](const CQuoteBatch& b) {
                ++made;
                return b.first + L"?s=" + b.others;
            }))
                batches.emplace_back(batch, made);
            return batches;
        };
        cycle();
        change.apply(records, quotes);
        made = 0;
        const auto batches = cycle();
        ASSERT_EQ(batches.size(), change.remade.size()) << change.what;
        EXPECT_EQ(kept.Count(), change.remade.size()) << change.what;
        int madeBefore = 0;
        for (size_t i = 0; i < batches.size(); ++i) {
            EXPECT_EQ(batches[i].second > madeBefore, change.remade[i]) << change.what << ", batch " << i;
            madeBefore = batches[i].second;
            // Whether kept or made, a batch is that of its records now.
            size_t from = 0;
            for (size_t skipped = 0; skipped < i; ++skipped) {
                std::vector<CQuote2*> ignored;
                NextBatchRecords(quotes, from, 3, ignored);
            }
            const CQuoteBatch now = NextQuoteBatch(quotes, from, 3, true);
            EXPECT_EQ(batches[i].first->first, now.first) << change.what;
            EXPECT_EQ(batches[i].first->others, now.others) << change.what;
            EXPECT_EQ(batches[i].first->path, now.first + L"?s=" + now.others) << change.what;
            EXPECT_EQ(batches[i].first->asked->BySymbol(), now.quotes) << change.what;
        }
    }
}

}  // namespace
