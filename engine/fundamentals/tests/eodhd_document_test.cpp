/*
 * Tests how the fundamentals answers are turned into typed sections, and how single list elements
 * are read. Texts, recorded or written inline, are parsed and handed to the document, whose
 * sections are then queried by key. Much of it turns on telling apart a key that is absent, one
 * that is null and one whose value gives no number. The last test builds the smaller readers
 * directly on elements of an answer.
 */
#include "engine/fundamentals/eodhd_fundamentals_document.h"

#include <gtest/gtest.h>

#include "engine/fundamentals/eodhd_readers.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/settings/global_options.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;

// Keeps the whole chain alive for a test: the root comes from the answer and the document is built
// from the root. Members are initialised in the order of their declaration, so that order must
// stay.
struct Document {
    explicit Document(const std::string& text) : answer(text), root(answer.Root()), document(root.get()) {}
    ParsedAnswer answer;
    std::unique_ptr<CJsonItem> root;
    CEODHDData_Fundamentals document;
};

TEST(EODHDDocumentTest, RecordedStockAnswerFillsTheCompanySections) {
    Document stock(ReadFixture("fundamentals_stock.json"));
    const CEODHDData_Fundamentals& d = stock.document;
    // An assertion rather than an expectation, since the lines below follow these pointers.
    ASSERT_TRUE(d.general && d.highlights && d.valuation && d.sharesStats && d.technicals &&
                d.splitsDividends && d.analystRatings && d.holders && d.earnings);
    EXPECT_EQ(d.general->Text(L"Code"), CString(L"MSFT"));  // the first of two wins
    EXPECT_EQ(d.general->Text(L"Name"), CString(L"Microsoft Corporation & Co"));
    EXPECT_EQ(d.general->Text(L"Description"),
              CString(L"Microsoft Corporation develops & supports software."));
    const CEODHDValue* delisted = d.general->Find(L"IsDelisted");
    // The key counts as present although its value became 0, so a 0 alone does not mean that it
    // was missing.
    EXPECT_TRUE(delisted->present);
    EXPECT_EQ(delisted->integer, 0);  // the number 1 is not JSON true
    EXPECT_EQ(d.general->Find(L"FullTimeEmployees")->integer, 221000);
    ASSERT_TRUE(d.general->addressData);
    EXPECT_EQ(d.general->addressData->Text(L"City"), CString(L"Redmond"));
    ASSERT_EQ(d.general->officers.size(), 2u);
    EXPECT_EQ(d.general->officers[1]->Text(L"YearBorn"), CString(L"1959"));
    ASSERT_EQ(d.general->listings.size(), 1u);

    // The state that a text such as "NA" leaves in the next test: present, not null, number 0.
    const CEODHDValue* pe = d.highlights->Find(L"PERatio");
    EXPECT_EQ(pe->number, 0.0);
    EXPECT_TRUE(pe->present);
    EXPECT_FALSE(pe->isNull);
    EXPECT_EQ(d.highlights->Text(L"MostRecentQuarter"), CString(L"2024-03-31"));
    // Null and absent are different states: a null key is still present.
    EXPECT_TRUE(d.sharesStats->Find(L"SharesShort")->isNull);
    EXPECT_TRUE(d.sharesStats->Find(L"SharesShort")->present);
    EXPECT_DOUBLE_EQ(d.technicals->Number(L"52WeekHigh"), 430.82);
    EXPECT_DOUBLE_EQ(d.valuation->Number(L"EnterpriseValueEbitda"), 23.7284);
    EXPECT_EQ(d.analystRatings->Find(L"Rating")->integer, 4);
    ASSERT_EQ(d.splitsDividends->numberDividendsByYear.size(), 1u);
    EXPECT_EQ(d.splitsDividends->numberDividendsByYear[0]->Find(L"Year")->integer, 2020);
    EXPECT_EQ(d.splitsDividends->numberDividendsByYear[0]->Find(L"Count")->integer, 4);
    EXPECT_EQ(d.holders->institutions.size(), 1u);
    EXPECT_EQ(d.earnings->history.size(), 1u);
    EXPECT_FALSE(d.bond.Find(L"Name")->present);  // General's Name is not the bond's
}

TEST(EODHDDocumentTest, ValueKindsAndEdgeCases) {
    struct Case {
        const char* json;
        double number;
        bool isNull;
    };
    // The number is 0 for both "NA" and null, so only isNull separates them. A number sent as text
    // is converted, sign included.
    const Case cases[] = {{R"({"Highlights": {"PERatio": "NA"}})", 0.0, false},
                          {R"({"Highlights": {"PERatio": null}})", 0.0, true},
                          {R"({"Highlights": {"PERatio": "-1.5"}})", -1.5, false}};
    for (const Case& c : cases) {
        Document doc(c.json);
        const CEODHDValue* pe = doc.document.highlights->Find(L"PERatio");
        EXPECT_TRUE(pe->present) << c.json;
        EXPECT_EQ(pe->number, c.number) << c.json;
        EXPECT_EQ(pe->isNull, c.isNull) << c.json;
    }
    Document delisted(
        R"({"General": {"IsDelisted": true}, "Valuation": {"EnterpriseValue": 5}, "SharesStats": 7})");
    // JSON true gives 1, the counterpart of the number 1 that gave 0 in the recorded answer.
    EXPECT_EQ(delisted.document.general->Find(L"IsDelisted")->integer, 1);
    // Keys are matched by their full name: EnterpriseValue does not fill EnterpriseValueEbitda,
    // which merely begins the same way.
    for (const CEODHDKey& key : CEODHDData_Fundamentals_Valuation::kKeys)
        EXPECT_FALSE(delisted.document.valuation->Find(key.name)->present);
    ASSERT_TRUE(delisted.document.sharesStats);  // a scalar section still gets its record
    // This is how a section that came as a bare 7 is told from one with members.
    EXPECT_FALSE(delisted.document.sharesStats->WalkedAnyMember());

    // An array at the top is treated like an empty object; the section inside its first element is
    // not looked for.
    for (const char* empty : {"{}", R"([{"General": {"Code": "X"}}])"}) {
        Document doc(empty);
        const CEODHDData_Fundamentals& d = doc.document;
        EXPECT_TRUE(!d.general && !d.highlights && !d.statistics && !d.etfData && !d.insiderTransactions &&
                    !d.financials && !d.rating && d.components.empty())
            << empty;
        // The bond is held by value and so has no null pointer to test; its keys are checked one
        // by one instead.
        for (const CEODHDKey& key : CEODHDData_Fundamentals_BondFields::kKeys)
            EXPECT_FALSE(d.bond.Find(key.name)->present);
    }
}

TEST(EODHDDocumentTest, ComponentsKeyedOrAsArrayGiveTheSameEntries) {
    // The names "0" and "1" only hold the entries and do not appear in the result. The extra
    // Weight in one form has no bearing on the comparison.
    Document keyed(R"({"Components": {"0": {"Code": "A", "Weight": 1}, "1": {"Code": "B"}}})");
    Document array(R"({"Components": [{"Code": "A"}, {"Code": "B"}]})");
    for (const Document* doc : {&keyed, &array}) {
        ASSERT_EQ(doc->document.components.size(), 2u);
        EXPECT_EQ(doc->document.components[0]->Text(L"Code"), CString(L"A"));
        EXPECT_EQ(doc->document.components[1]->Text(L"Code"), CString(L"B"));
    }
    Document index(ReadFixture("fundamentals_index.json"));
    EXPECT_EQ(index.document.components.size(), 3u);
    ASSERT_EQ(index.document.historicalTickerComponents.size(), 2u);
    EXPECT_EQ(index.document.historicalTickerComponents[1]->Find(L"IsDelisted")->integer, 1);
    EXPECT_EQ(index.document.general->Text(L"Name"), CString(L"S&P 500 Index"));
}

TEST(EODHDDocumentTest, FundBondAndCryptoAnswers) {
    Document bond(ReadFixture("fundamentals_bond.json"));
    const CEODHDData_Fundamentals_BondFields& fields = bond.document.bond;
    EXPECT_DOUBLE_EQ(fields.Number(L"Coupon"), 5.25);
    EXPECT_DOUBLE_EQ(fields.Number(L"YieldToMaturity"), 5.034);
    // An empty text that is present and not null, in contrast to WKN below, which is null.
    const CEODHDValue* callable = fields.Find(L"Callable");
    EXPECT_TRUE(callable->present);
    EXPECT_TRUE(callable->text.IsEmpty());
    EXPECT_FALSE(callable->isNull);
    EXPECT_TRUE(fields.Find(L"WKN")->isNull);
    ASSERT_TRUE(bond.document.rating && bond.document.issueData && bond.document.classificationData);
    EXPECT_EQ(bond.document.rating->Text(L"SPRating"), CString(L"A-"));
    EXPECT_EQ(bond.document.issueData->Text(L"CouponPaymentFrequency"), CString(L"Semi-Annual"));

    Document etf(ReadFixture("fundamentals_etf.json"));
    ASSERT_TRUE(etf.document.etfData);
    // Far beyond 32 bits, yet a whole number of this size is still exact in a double.
    EXPECT_DOUBLE_EQ(etf.document.etfData->Number(L"TotalAssets"), 1507634831357.0);
    EXPECT_EQ(etf.document.etfData->Text(L"Inception_Date"), CString(L"2001-05-24"));
    EXPECT_EQ(etf.document.general->Text(L"Fund_Family"), CString(L"Vanguard"));

    Document crypto(ReadFixture("fundamentals_crypto.json"));
    ASSERT_TRUE(crypto.document.statistics);
    EXPECT_DOUBLE_EQ(crypto.document.statistics->Number(L"MaxSupply"), 21000000.0);
    EXPECT_EQ(crypto.document.statistics->Text(L"Explorer"), CString(L"https://blockchain.info/"));
}

TEST(EODHDReadersTest, SymbolAccountExchangeAndDividendElements) {
    ParsedAnswer symbols(ReadFixture("exchange_symbols_us.json"));
    // Each reader is built on one element of the array, so the parsed answer has to outlive it.
    CEODHDData_ExchangeSymbol jnj(std::make_unique<CJsonItem>(&symbols.document[0]));
    EXPECT_EQ(jnj.Text(L"Name"), CString(L"Johnson & Johnson"));

    ParsedAnswer account(ReadFixture("user_account.json"));
    CEODHDData_UserInfo user(account.Root());
    EXPECT_EQ(user.Find(L"apiRequests")->integer, 1234);
    EXPECT_EQ(user.Find(L"dailyRateLimit")->integer, 100000);
    EXPECT_EQ(user.Text(L"apiRequestsDate"), CString(L"2024-04-26"));

    ParsedAnswer exchanges(ReadFixture("exchanges_list.json"));
    CEODHDData_ExchangeInfo lse(std::make_unique<CJsonItem>(&exchanges.document[1]));
    EXPECT_EQ(lse.Text(L"OperatingMIC"), CString(L"XLON"));

    ParsedAnswer dividends(ReadFixture("dividends_aapl.json"));
    CEODHDData_Dividends march(std::make_unique<CJsonItem>(&dividends.document[2]));
    // Day 45382 is 2024-03-31, on the same count that makes 2024-05-10 day 45422.
    EXPECT_EQ(march.dateDay, 45382);
    // A null date becomes day 0; only isNull on the key shows that it was sent at all.
    EXPECT_EQ(march.paymentDateDay, 0);
    EXPECT_TRUE(march.Find(L"paymentDate")->isNull);
    EXPECT_DOUBLE_EQ(march.Number(L"value"), 0.245);  // the first of two
    // With no members at all, the dates fall back to day 0 as well.
    ParsedAnswer empty("{}");
    CEODHDData_BulkDividend none(empty.Root());
    EXPECT_EQ(none.dateDay + none.declarationDateDay + none.recordDateDay + none.paymentDateDay, 0);
}

}  // namespace
