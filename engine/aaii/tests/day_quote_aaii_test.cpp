// An AAII set over a database written by the test: values by type letter, companies by ticker
// and by place, code translations, the request rows and statuses, and the two folder keys.

#include <gtest/gtest.h>

#include "engine/aaii/tests/aaii_test_database.h"
#include "engine/aaii/tests/aaii_test_support.h"
#include "tests/support/aaii_database.h"

namespace {

using jov::test::CAaiiRequest;

constexpr LONG kValue = kFieldAAIIValue;
constexpr LONG kDescription = kFieldAAIIDescription;
// The answer cell as a request leaves the add-in: the 32-bit 0.
constexpr const wchar_t* kAsSent = L"i:0";

std::string Utf8(const std::wstring& text) { return CString(text.c_str()).ToUtf8(); }

class DayQuoteAAIITest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = jov::test::FreshFolder("aaii");
        jov::test::WriteAaiiTestDatabase(folder_);
        set_ = fixture_.MakeSet(folder_);
    }
    std::wstring Ask(const wchar_t* symbol, LONG fieldId, const wchar_t* name, LONG period = 0) {
        return fixture_.Ask(*set_, symbol, fieldId, name, period);
    }

    jov::test::AaiiSetFixture fixture_;
    std::filesystem::path folder_;
    std::unique_ptr<CDayQuoteAAII> set_;
};

TEST_F(DayQuoteAAIITest, ValuesByTypeLetter) {
    struct Case {
        const wchar_t* symbol;
        const wchar_t* name;
        LONG period;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"AAPL", L"LastPrice", 0, L"n:187.25"},
        {L"AAPL", L"lastprice", 0, L"n:187.25"},             // names are upper-cased before the lookup
        {L"AAPL", L"Name", 0, L"Apple Inc"},                 // C
        {L"AAPL", L"DRP", 0, L"YES"},                        // L holding a lower-case t
        {L"AAPL", L"ADR", 0, L"NO"},                         // L holding N
        {L"MSFT", L"DRP", 0, L"YES"},                        // L holding Y
        {L"AAPL", L"InstitutionalOwnershipPcnt", 0, L"NA"},  // X of blanks
        {L"AAPL", L"Beta", 0, L"NA"},                        // X holding a null
        {L"MSFT", L"Beta", 0, L"n:0.9"},
        {L"AAPL", L"SplitDate", 0, L"n:45366"},  // 15 March 2024 as an OLE date
        {L"AAPL", L"LastPriceDate", 0, L"n:0"},  // D of seven characters
        {L"MSFT", L"LastPriceDate", 0, L"n:0"},  // D naming no day (month 13)
        {L"MSFT", L"SplitDate", 0, L"n:0"},
        {L"AAPL", L"SharesAveQ_X", -3, L"n:1030"},  // the period's sign is ignored
        {L"AAPL", L"SharesAveQ_X", 0, L"n:1010"},   // period 0 reads period 1
        {L"AAPL", L"SharesAveQ_X", 9, L"#3"},       // above the maximum
        {L"AAPL", L"PriceM_X", 3, kAsSent},         // the table's file is missing
        {L"AAPL", L"Float", 0, L"NA"},              // the table lacks the column
        {L"IBM", L"LastPrice", 0, kAsSent},         // no record
        {L"AAPL", L"EPSEstY0", 0, kAsSent},         // a table without its index: no tag
        {L"AAPL", L"NoSuchField", 0, L"#3"},
        {L"AAPL", L"", 0, L"#3"},
        {L"AAPL", L"Symbol", 0, L"AAPL"},
        {L"AAPL", L"Exchange", 0, L"New York"},  // code translated
        {L"ZZZ", L"Exchange", 0, L"Q"},          // a code the table lacks stays
        {L"AAPL", L"Sector", 0, L"Technology"},
        {L"AAPL", L"Industry", 0, L"Computer Hardware"},
        {L"MSFT", L"Industry", 0, L"0702"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(c.symbol, kValue, c.name, c.period), c.expected)
            << Utf8(c.symbol) << " " << Utf8(c.name) << " " << c.period;
}

TEST_F(DayQuoteAAIITest, CompaniesByTickerAndByPlace) {
    EXPECT_EQ(Ask(L"!3", kValue, L"Symbol"), L"MSFT");
    EXPECT_EQ(Ask(L"!3", kValue, L"LastPrice"), L"n:410.5");
    EXPECT_EQ(Ask(L"!1", kValue, L"Symbol"), L"AAPL");
    EXPECT_EQ(Ask(L"!4", kValue, L"Symbol"), L"ZZZ");
    for (const wchar_t* nobody : {L"!0", L"!5", L"!-2", L"NOPE", L"aapl", L"AAP"}) {
        EXPECT_EQ(Ask(nobody, kValue, L"Symbol"), L"#5") << Utf8(nobody);
        EXPECT_EQ(Ask(nobody, kValue, L"LastPrice"), L"#5") << Utf8(nobody);
    }
    EXPECT_FALSE(set_->IsDatabaseMissing());
    EXPECT_TRUE(IsAAIIUsageMarked());
}

TEST_F(DayQuoteAAIITest, RowsOfOneRequest) {
    CAaiiRequest request(L"AAPL", 2000,
                         {{kValue, L"LastPrice", 0},
                          {200, L"LastPrice", 0},
                          {kDescription, L"SharesAveQ_X", 3},
                          {kDescription, L"SharesAveQ_X", 9},
                          {kValue, L"Name", 0}});
    request.SetAnswerText(2, L"sent");
    set_->AnswerRequest(request);
    EXPECT_EQ(request.Answer(1), L"n:187.25");
    EXPECT_EQ(request.Answer(2), L"sent");
    EXPECT_EQ(request.Answer(3), L"Shares Average Qtr 3");
    EXPECT_EQ(request.Answer(4), L"#3");
    EXPECT_EQ(request.Answer(5), L"Apple Inc");
    EXPECT_EQ(request.GetStatus(), 0);
}

TEST_F(DayQuoteAAIITest, DescriptionsNeedNoCompanyNorDatabase) {
    EXPECT_EQ(Ask(L"", kDescription, L"SharesAveQ_X", 3), L"Shares Average Qtr 3");
    auto missing = fixture_.MakeSet(jov::test::FreshFolder("empty"), 2001);
    EXPECT_EQ(fixture_.Ask(*missing, L"AAPL", kValue, L"LastPrice"), L"#3");
    EXPECT_EQ(fixture_.Ask(*missing, L"AAPL", kValue, L"Symbol"), L"#3");
    EXPECT_TRUE(missing->IsDatabaseMissing());
    EXPECT_EQ(fixture_.Ask(*missing, L"", kDescription, L"LastPrice"), L"Price");
    EXPECT_EQ(fixture_.Ask(*missing, L"AAPL", kDescription, L"JOVEBIT"), L"EBIT");
}

TEST_F(DayQuoteAAIITest, SourcesReadTheirOwnFolderOption) {
    const auto other = jov::test::FreshFolder("alternate3");
    jov::test::WriteSampleAaiiDatabase(other, {"QQQ"});
    auto set = fixture_.MakeSet(other, 2003);
    EXPECT_EQ(set->GetDatabaseNumber(), 3);
    EXPECT_EQ(fixture_.Ask(*set, L"QQQ", kValue, L"LastPrice"), L"n:100");
    EXPECT_EQ(Ask(L"QQQ", kValue, L"LastPrice"), L"#5") << "source 2000 still reads option 49";
}

TEST_F(DayQuoteAAIITest, DatabaseFolderKeys) {
    const std::wstring folder = CString((folder_.string() + "/").c_str()).GetString();
    EXPECT_EQ(Ask(L"JOVGETDBPATH", kValue, L""), folder);
    EXPECT_EQ(Ask(L"jovgetdbpath", kValue, L"LastPrice"), L"#5") << "the keys are upper case only";
    for (const wchar_t* key : {L"JOVGETDBPATH", L"JOVCHANGEDBPATH"}) {
        jov::test::CAaiiRequest rowless(key, 2000, {});
        set_->AnswerRequest(rowless);  // nothing to answer into, and nothing breaks
    }

    std::wstring otherCase = folder;
    for (wchar_t& c : otherCase) c = static_cast<wchar_t>(std::towupper(c));
    EXPECT_EQ(Ask(L"JOVCHANGEDBPATH", kValue, otherCase.c_str()), L"Already active");
    EXPECT_EQ(Ask(L"JOVCHANGEDBPATH", kValue, folder.substr(0, folder.size() - 1).c_str()),
              L"Already active");
    EXPECT_EQ(Ask(L"JOVCHANGEDBPATH", kValue, L""), L"#3");
    const auto noDatabase = jov::test::FreshFolder("NoDatabase");
    EXPECT_EQ(Ask(L"JOVCHANGEDBPATH", kValue, CString(noDatabase.string().c_str()).GetString()),
              L"Not found, unchanged");

    // A folder whose name has capitals is kept as given.
    const auto next = jov::test::FreshFolder("Second DB");
    jov::test::WriteSampleAaiiDatabase(next, {"NEXT"});
    EXPECT_EQ(Ask(L"AAPL", kValue, L"LastPrice"), L"n:187.25");
    EXPECT_EQ(Ask(L"JOVCHANGEDBPATH", kValue, CString(next.string().c_str()).GetString()), L"Changed");
    EXPECT_EQ(Ask(L"JOVGETDBPATH", kValue, L""),
              std::wstring(CString((next.string() + "/").c_str()).GetString()));
    EXPECT_EQ(Ask(L"NEXT", kValue, L"LastPrice"), L"n:100");
    EXPECT_EQ(Ask(L"AAPL", kValue, L"LastPrice"), L"#5");
}

TEST_F(DayQuoteAAIITest, AFolderChangeClearsTheMissingDatabaseMark) {
    auto set = fixture_.MakeSet(jov::test::FreshFolder("nothing-here"), 2002);
    EXPECT_EQ(fixture_.Ask(*set, L"AAPL", kValue, L"LastPrice"), L"#3");
    EXPECT_EQ(fixture_.Ask(*set, L"JOVCHANGEDBPATH", kValue, CString(folder_.string().c_str()).GetString()),
              L"Changed");
    EXPECT_EQ(fixture_.Ask(*set, L"AAPL", kValue, L"LastPrice"), L"n:187.25");
}

TEST_F(DayQuoteAAIITest, ATableWithoutItsIndexOpensWithNoTag) {
    CAAIIDBConnect* table = set_->FindTable(L"SI_EE");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Open());
    EXPECT_FALSE(table->Seek(L"C001"));
}

}  // namespace
