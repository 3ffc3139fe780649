// Tiingo's answer records: IEX and crypto quote items, distribution and split rows.

#include <gtest/gtest.h>

#include "engine/core/json_document.h"
#include "engine/net/csv_cache_file.h"
#include "engine/providers/tiingo/raw_quote_tiingo.h"
#include "engine/providers/tiingo/raw_quote_tiingo_actions.h"

namespace {

std::unique_ptr<CRawQuoteTiingo> Read(const char* json, bool crypto) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json)) << json;
    auto item = std::make_unique<CJsonItem>(document.GetRoot()->value);
    return crypto ? CRawQuoteTiingo::FromCryptoObject(std::move(item))
                  : CRawQuoteTiingo::FromIexObject(std::move(item));
}

TEST(TiingoRecords, IexObjectKeepsFirstMembersNullsAndUpperCasesTheTicker) {
    const auto quote = Read(R"({"ticker":"spy","ticker":"qqq","bidPrice":null,"tngoLast":"10.5",)"
                            R"("timestamp":"2024-03-28T20:00:00\t+00:00","askPrice":11})",
                            false);
    EXPECT_EQ(quote->ticker.value, CString(L"SPY"));
    EXPECT_TRUE(quote->bidPrice.present && quote->bidPrice.isNull);
    EXPECT_EQ(quote->bidPrice.value, 0.0);
    EXPECT_DOUBLE_EQ(quote->tngoLast.value, 10.5);
    EXPECT_EQ(quote->timestamp.value, CString(L"2024-03-28T20:00:00 +00:00"));
    EXPECT_FALSE(quote->prevClose.present);
    EXPECT_FALSE(quote->isCrypto || quote->notFound);
}

TEST(TiingoRecords, CryptoObjectReadsOnlyTheFirstPriceEntry) {
    const auto quote =
        Read(R"({"ticker":"whatever","baseCurrency":"btc","quoteCurrency":"usd","priceData":[)"
             R"({"date":"2024-03-28T00:00:00+00:00","close":70750,"open":69450.75,"tradesDone":3},)"
             R"({"close":1,"open":1}],"baseCurrency":"xxx"})",
             true);
    EXPECT_EQ(quote->ticker.value, CString(L"BTC-USD"));
    EXPECT_DOUBLE_EQ(quote->tngoLast.value, 70750);
    EXPECT_DOUBLE_EQ(quote->open.value, 69450.75);
    EXPECT_EQ(quote->timestamp.value, CString(L"2024-03-28T00:00:00+00:00"));
    EXPECT_TRUE(quote->isCrypto);

    const auto empty = Read(R"({"baseCurrency":"eth","quoteCurrency":"btc","priceData":[]})", true);
    EXPECT_EQ(empty->ticker.value, CString(L"ETH-BTC"));
    EXPECT_FALSE(empty->tngoLast.present || empty->open.present || empty->timestamp.present);
}

TEST(TiingoRecords, PlaceholderIsNotFoundWithOnlyItsTicker) {
    const CRawQuoteTiingo placeholder(L"QQQ");
    EXPECT_TRUE(placeholder.notFound);
    EXPECT_TRUE(placeholder.ticker.present);
    EXPECT_FALSE(placeholder.tngoLast.present);
}

TEST(TiingoRecords, DistributionAndSplitRowsReadByColumn) {
    CCsvCacheFile table;
    table.m_csv.LoadText(
        "permaTicker,ticker,exDate,paymentDate,recordDate,declarationDate,distribution,"
        "distributionFrequency\n"
        "P1,SPY,2024-03-15,,2024-03-15,2024-03-14,1.595,q\n"
        "P1,SPY,,2024-04-30,,,2.5,q\n",
        true);
    const CRawQuoteTiingoDividend dividend(table, 0);
    EXPECT_EQ(dividend.exDay, 45366);
    EXPECT_EQ(dividend.paymentDay, 0);
    EXPECT_EQ(dividend.declarationDay, 45365);
    EXPECT_DOUBLE_EQ(dividend.distribution, 1.595);
    EXPECT_EQ(dividend.distributionFrequency, CString(L"q"));
    EXPECT_EQ(CRawQuoteTiingoDividend(table, 1).exDay, 0);

    CCsvCacheFile splits;
    splits.m_csv.LoadText(
        "permaTicker,ticker,exDate,splitFrom,splitTo,splitFactor\nP1,AAPL,2020-08-31,1.0,4.0,4.0\n", true);
    const CRawQuoteTiingoSplit split(splits, 0);
    EXPECT_EQ(split.exDay, 44074);
    EXPECT_DOUBLE_EQ(split.splitFactor, 4.0);
    EXPECT_EQ(split.splitTo, CString(L"4.0"));
}

}  // namespace
