/*
 * Checks how the sections of a fundamentals answer become records and lists, and how provider
 * texts are cleaned. A record reads its fields once from a JSON object, each with a text, a number
 * and flags for present and null. The tests feed small hand-written answers to pin down
 * duplicates, alternative keys, absent values and list order, and end with a recorded answer. The
 * text helpers are tested apart from the parsing.
 */
#include "engine/fundamentals/eodhd_fundamentals_sections.h"

#include <gtest/gtest.h>

#include "engine/fundamentals/eodhd_text_helpers.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::ParsedAnswer;
using History = CEODHDData_Fundamentals_Earnings_History;

// The answer is gone when this returns, so what the tests read afterwards has to be held by the
// record itself.
History ParseHistory(const char* json) {
    ParsedAnswer answer(json);
    return History(answer.Root());
}

TEST(EODHDSectionsTest, FieldTriplesTakeTheFirstOccurrenceAndReadEveryJsonKind) {
    ParsedAnswer answer(
        R"({"name": "A\tB", "name": "second", "date": 7, "totalShares": "-1.5", "totalAssets": "NA",
                            "currentShares": null, "change": true, "unknown": 1})");
    CEODHDData_Fundamentals_Holder holder(answer.Root());
    EXPECT_EQ(holder.Text(L"name"), CString(L"A B"));  // tab as a space, the duplicate skipped
    // A JSON number counts as present and not null, yet leaves the text empty.
    EXPECT_TRUE(holder.Find(L"date")->present);
    EXPECT_TRUE(holder.Text(L"date").IsEmpty());
    EXPECT_FALSE(holder.Find(L"date")->isNull);
    // A number in quotes is converted, while "NA" gives 0. Only present and isNull tell such a 0
    // from an absent or null value.
    EXPECT_DOUBLE_EQ(holder.Number(L"totalShares"), -1.5);
    EXPECT_DOUBLE_EQ(holder.Number(L"totalAssets"), 0.0);
    EXPECT_TRUE(holder.Find(L"totalAssets")->present);
    EXPECT_FALSE(holder.Find(L"totalAssets")->isNull);
    EXPECT_TRUE(holder.Find(L"currentShares")->isNull);
    // A JSON true does not count as 1.
    EXPECT_DOUBLE_EQ(holder.Number(L"change"), 0.0);
    // Keys are matched whole, so "change" does not fill change_p.
    EXPECT_FALSE(holder.Find(L"change_p")->present);
    // Over an array or a scalar a record keeps its start values.
    ParsedAnswer array(R"([{"name": "x"}])");
    // The element inside has a name, so a record that stepped into the array would show it here.
    EXPECT_FALSE(CEODHDData_Fundamentals_Holder(array.Root()).Find(L"name")->present);
}

TEST(EODHDSectionsTest, ListContainersGiveOneEntryPerMemberInDocumentOrder) {
    // The keys stand in reverse, 1 before 0, so sorting by key would put "a" first and fail the
    // check. Institutions comes as an array in the same answer, which shows that each list may
    // have its own shape.
    ParsedAnswer keyed(
        R"({"Funds": {"1": {"name": "b"}, "0": {"name": "a"}}, "Institutions": [{"name": "i"}]})");
    CEODHDData_Fundamentals_Holders holders(keyed.Root());
    ASSERT_EQ(holders.funds.size(), 2u);
    EXPECT_EQ(holders.funds[0]->Text(L"name"), CString(L"b"));
    ASSERT_EQ(holders.institutions.size(), 1u);
    ParsedAnswer arrays(R"({"Funds": [{"name": "b"}, {"name": "a"}]})");
    CEODHDData_Fundamentals_Holders sameOrder(arrays.Root());
    ASSERT_EQ(sameOrder.funds.size(), 2u);
    EXPECT_EQ(sameOrder.funds[1]->Text(L"name"), CString(L"a"));
}

TEST(EODHDSectionsTest, EarningsCalendarKeysFillTheFundamentalsFields) {
    // This answer uses names such as report_date and actual where the fundamentals answer has
    // reportDate and epsActual. Both must land in the same fields.
    const History calendar =
        ParseHistory(R"({"code": "AAPL.US", "report_date": "2024-05-02", "date": "2024-03-31",
        "before_after_market": "AfterMarket", "currency": "USD", "actual": 1.53, "estimate": 1.5,
        "difference": 0.03, "percent": 2})");
    const History fundamentals = ParseHistory(R"({"reportDate": "2024-05-02", "date": "2024-03-31",
        "beforeAfterMarket": "AfterMarket", "currency": "USD", "epsActual": 1.53, "epsEstimate": 1.5,
        "epsDifference": 0.03, "surprisePercent": 2, "code": "AAPL.US"})");
    // Fields are compared by their index in kKeys, so the different key order of the two answers
    // does not matter.
    for (size_t f = 0; f < History::kKeys.size(); ++f) {
        EXPECT_EQ(calendar.At(f).text, fundamentals.At(f).text) << f;
        EXPECT_DOUBLE_EQ(calendar.At(f).number, fundamentals.At(f).number) << f;
        EXPECT_EQ(calendar.At(f).present, fundamentals.At(f).present) << f;
    }
    // Both keys of one field: the first met wins.
    const History both = ParseHistory(R"({"actual": 1.0, "epsActual": 2.0})");
    // The order in the document decides: actual stands first, so its 1.0 stays and the 2.0 of
    // epsActual is skipped.
    EXPECT_DOUBLE_EQ(both.At(History::kEpsActual).number, 1.0);
}

TEST(EODHDSectionsTest, SurpriseIsClearedOnlyWithoutAnActualOrAnEstimate) {
    struct Case {
        const char* json;
        double difference, surprise;
    };
    // A missing or null estimate clears both derived values, whatever the answer sent. A 0 that
    // was sent is a real figure: an actual of 0.0 against 0.05 keeps -0.05 and -100, and an
    // estimate of 0.0 keeps the difference of 0.1.
    const Case cases[] = {
        {R"({"epsActual": 1.2, "epsDifference": 0.3, "surprisePercent": 9})", 0.0, 0.0},
        {R"({"epsActual": 1.2, "epsEstimate": null, "epsDifference": 0.3, "surprisePercent": 9})", 0.0, 0.0},
        // A break-even quarter keeps its surprise.
        {R"({"epsActual": 0.0, "epsEstimate": 0.05, "epsDifference": -0.05, "surprisePercent": -100})", -0.05,
         -100},
        {R"({"epsActual": 0.1, "epsEstimate": 0.0, "epsDifference": 0.1, "surprisePercent": 0})", 0.1, 0.0},
    };
    for (const Case& c : cases) {
        const History h = ParseHistory(c.json);
        EXPECT_DOUBLE_EQ(h.At(History::kEpsDifference).number, c.difference) << c.json;
        EXPECT_DOUBLE_EQ(h.At(History::kSurprisePercent).number, c.surprise) << c.json;
        // Clearing sets the number to 0 but leaves the field marked as present.
        EXPECT_TRUE(h.At(History::kSurprisePercent).present) << c.json;
    }
}

TEST(EODHDSectionsTest, FinancialsKeepTheFirstCurrencyAndTheEntriesOwnDates) {
    ParsedAnswer answer(R"({"Balance_Sheet": {"currency_symbol": "USD", "currency_symbol": "EUR",
        "quarterly": {"2024-03-31": {"date": "2024-03-30"}, "2023-12-31": {"date": "2023-12-31"}}}})");
    CEODHDData_Fundamentals_Financials financials(answer.Root());
    EXPECT_EQ(financials.balanceSheet.currency.text, CString(L"USD"));
    ASSERT_EQ(financials.balanceSheet.quarterly.size(), 2u);
    // The entry sits under the key 2024-03-31 but carries 2024-03-30, and its own date is the one
    // kept.
    EXPECT_EQ(financials.balanceSheet.quarterly[0]->Text(L"date"), CString(L"2024-03-30"));
    // A statement absent from the answer gives an empty list.
    EXPECT_TRUE(financials.cashFlow.quarterly.empty());
}

TEST(EODHDSectionsTest, InsiderLinkFillsTheSecLinkFieldOnlyWhenItComesFirst) {
    ParsedAnswer answer(
        R"({"0": {"link": "first", "secLink": "second"}, "1": {"secLink": "a", "link": "b"}})");
    CEODHDList<CEODHDData_Fundamentals_InsiderTransactions_Transaction> list;
    // Both keys feed one field and the first met keeps it. Entry 0 therefore holds "first" and
    // drops its secLink, while in entry 1 the later link cannot replace "a".
    ParseInsiderTransactionList(answer.Root(), list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Text(L"secLink"), CString(L"first"));
    EXPECT_EQ(list[1]->Text(L"secLink"), CString(L"a"));
}

TEST(EODHDSectionsTest, RecordedFundamentalsAnswerParses) {
    ParsedAnswer answer(jov::eodhd::test::ReadFixture("fundamentals_aapl.json"));
    CEODHDData_Fundamentals_Earnings earnings(answer.Section("Earnings"));
    EXPECT_EQ(earnings.history.size(), 3u);
    EXPECT_EQ(earnings.annual.size(), 2u);
    ASSERT_EQ(earnings.trend.size(), 1u);
    EXPECT_DOUBLE_EQ(earnings.trend[0]->Number(L"revenueEstimateAvg"), 84296600000.0);
    CEODHDData_Fundamentals_OutstandingShares shares(answer.Section("outstandingShares"));
    ASSERT_EQ(shares.quarterly.size(), 1u);
    // The text keeps its trailing zero, which a conversion to a number and back would lose.
    EXPECT_EQ(shares.quarterly[0]->Text(L"sharesMln"), CString(L"15460.2230"));
    CEODHDData_Fundamentals_Holders holders(answer.Section("Holders"));
    EXPECT_EQ(holders.institutions.size(), 1u);
    EXPECT_EQ(holders.funds.size(), 1u);
}

TEST(EODHDTextHelpersTest, DecodesTheEntitiesProvidersSend) {
    // The entities 195 and 169 are the two UTF-8 bytes of one accented letter, sent one by one and
    // joined again. The last case is the same with the euro sign's three bytes read as
    // Windows-1252 characters. An ampersand entity is decoded before the apostrophe, so a doubly
    // encoded apostrophe comes out whole. The less-than entity and code 8217 stay as they are.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"AT&amp;T", L"AT&T"},
        {L"Caf&#195;&#169;", L"Caf\u00E9"},
        {L"L&apos;Or&#195;&#169;al", L"L'Or\u00E9al"},
        {L"R&reg;", L"R\u00AE"},
        {L"&amp;apos;", L"'"},
        {L"&lt;", L"&lt;"},
        {L"&#8217;", L"&#8217;"},
        {L"", L""},
        {L"\u00E2\u201A\u00AC 5", L"\u20AC 5"},
    };
    for (const auto& [in, out] : cases) {
        // Decoding changes the string in place, so each case works on its own copy.
        CString text(in);
        DecodeHtmlEntities(text);
        EXPECT_EQ(text, CString(out)) << CString(in).ToUtf8();
    }
    EXPECT_EQ(AppendUSSuffix(L"AAPL"), CString(L"AAPL.US"));
    // The suffix is added without looking for an existing one, so callers must pass a bare code.
    EXPECT_EQ(AppendUSSuffix(L"AAPL.US"), CString(L"AAPL.US.US"));
}

}  // namespace
