// Finding the record of each row of an answer: in the order asked, out of it, rows for no
// record, and batches whose symbols the bytes of a row cannot say alone.

#include "engine/streaming/asked_quotes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/quotes/quote2.h"
#include "platform/win/text_convert.h"

namespace {

class AskedQuotesTest : public ::testing::Test {
  protected:
    // A batch of records with these symbols, asked in this order.
    CAskedQuotes Batch(const std::vector<const wchar_t*>& symbols) {
        std::map<CString, CQuote2*> bySymbol;
        std::vector<CQuote2*> inOrder;
        for (const wchar_t* symbol : symbols) {
            records_.push_back(std::make_unique<CQuote2>(nullptr, 16));
            records_.back()->SetSymbol(symbol);
            bySymbol[symbol] = records_.back().get();
            inOrder.push_back(records_.back().get());
        }
        return CAskedQuotes(std::move(bySymbol), inOrder);
    }
    // The symbol of the record each code finds, in turn ("-" for none), and where the search
    // would start next.
    static std::string Found(const CAskedQuotes& batch, const std::vector<std::string>& codes) {
        std::string found;
        std::size_t position = 0;
        for (const std::string& code : codes) {
            const CQuote2* quote = batch.Find(code, CString(jov::WideFromUtf8(code).c_str()), position);
            found += (quote ? jov::Utf8FromWide(quote->GetSymbol().GetString()) : "-") + "@" +
                     std::to_string(position) + " ";
        }
        return found;
    }

    std::vector<std::unique_ptr<CQuote2>> records_;
};

TEST_F(AskedQuotesTest, EachRowFindsItsRecordInOrderOrNot) {
    const CAskedQuotes batch = Batch({L"AAPL.US", L"MSFT.US", L"BRK/B.US", L"ÄBC.XETRA"});
    const struct {
        std::vector<std::string> codes;
        std::string found;
    } cases[] = {
        {{"AAPL.US", "MSFT.US", "BRK/B.US", "ÄBC.XETRA"}, "AAPL.US@1 MSFT.US@2 BRK/B.US@3 ÄBC.XETRA@4 "},
        // Out of order: found where it is, and the next is expected after it.
        {{"BRK/B.US", "ÄBC.XETRA", "AAPL.US", "MSFT.US"}, "BRK/B.US@3 ÄBC.XETRA@4 AAPL.US@1 MSFT.US@2 "},
        // A row for no record of the batch, an empty code and a prefix of a symbol find none.
        {{"AAPL.US", "IBM.US", "", "MSFT", "MSFT.US"}, "AAPL.US@1 -@1 -@1 -@1 MSFT.US@2 "},
        // Found twice: the same record again.
        {{"MSFT.US", "MSFT.US"}, "MSFT.US@2 MSFT.US@2 "},
    };
    for (const auto& each : cases) EXPECT_EQ(Found(batch, each.codes), each.found);
}

TEST_F(AskedQuotesTest, ACodeReadOtherwiseThanItsBytesIsFoundAsRead) {
    const CAskedQuotes batch = Batch({L"AAPL.US", L"MSFT.US"});
    std::size_t position = 0;
    // The row reader drops a carriage return: the code read names the record.
    EXPECT_EQ(batch.Find("MSFT.US\r", L"MSFT.US", position), records_[1].get());
    EXPECT_EQ(batch.Find("IBM\r", L"IBM", position), nullptr);
}

TEST_F(AskedQuotesTest, RecordsSharingASymbolAreFoundAsTheMapHoldsThem) {
    // Two records of one symbol: the map keeps the last, and every row finds that one.
    const CAskedQuotes batch = Batch({L"AAPL.US", L"AAPL.US"});
    std::size_t position = 0;
    EXPECT_EQ(batch.Find("AAPL.US", L"AAPL.US", position), records_[1].get());
    EXPECT_EQ(batch.Find("AAPL.US", L"AAPL.US", position), records_[1].get());
}

}  // namespace
