// The quote record of a portfolio row: its field table, its values before and after set-up, the
// Interactive Brokers contract parts, and how it takes a day-quote answer, against the real
// catalogue.

#include "companion/core/quotes/base_quote.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "tests/support/cstring_print.h"

namespace {

constexpr LONG kLastPrice = 100;     // number
constexpr LONG kName = 112;          // text
constexpr LONG kExchange = 113;      // text
constexpr LONG kSecurityType = 166;  // text
constexpr LONG kCurrency = 187;      // text
constexpr LONG kLastUpdate = 135;    // date-time, kept outside the array
constexpr LONG kFirstAdded = 1029;   // date-time
constexpr LONG kAuctionPrice = 340;  // in the table, beyond the value array
constexpr LONG kNotInTable = 199;    // in a gap of the table

TEST(BaseQuoteFieldTable, MapsItsEndsAndGaps) {
    const std::pair<LONG, int> fields[] = {
        {1000, 0},  {1028, 1},  {1001, 2}, {112, 3},   {135, 16},  {113, 20},  {166, 21},  {187, 22},
        {147, 58},  {150, 59},  {165, 74}, {330, 216}, {338, 217}, {340, 219}, {355, 234}, {356, 235},
        {370, 249}, {377, 250}, {99, -1},  {199, -1},  {212, -1},  {219, -1},  {299, -1},  {304, -1},
        {331, -1},  {371, -1},  {378, -1}, {1002, -1}, {1031, -1}, {0, -1},    {-1, -1},   {10000, -1},
    };
    for (auto [field, column] : fields) EXPECT_EQ(CBaseQuote::FieldToColumn(field), column) << field;

    const std::pair<int, LONG> columns[] = {{0, 1000},  {2, 1001}, {3, 112},  {216, 330}, {217, 338},
                                            {234, 355}, {235, -1}, {250, -1}, {251, -1},  {-1, -1}};
    for (auto [column, field] : columns) EXPECT_EQ(CBaseQuote::ColumnToField(column), field) << column;

    for (int column = 0; column < CBaseQuote::kKnownColumnCount; ++column)
        EXPECT_EQ(CBaseQuote::FieldToColumn(CBaseQuote::ColumnToField(column)), column) << column;
}

class BaseQuoteTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { catalogue_ = std::make_unique<CFieldCatalog>(); }
    static void TearDownTestSuite() { catalogue_.reset(); }

    static bool IsNumeric(LONG field) {
        const CFx* entry = catalogue_->GetFieldDef(field);
        return entry && entry->valueKind != 0;
    }

    // The engine's answer to the record's day-quote request: one item row per column from 3, each
    // numeric field answered with its column number plus 0.5, each text field with "T" and it.
    static void AnswerEveryField(CRequestArray& answer) {
        answer.SetRowCount(CBaseQuote::kColumnCount - CBaseQuote::kFirstAnswerColumn);
        ASSERT_TRUE(answer.CreateHeader(kRequestQuoteSnapshot, L"AAPL", 1, 0));
        for (int column = CBaseQuote::kFirstAnswerColumn; column < CBaseQuote::kColumnCount; ++column) {
            const LONG field = CBaseQuote::ColumnToField(column);
            const LONG row = answer.AddRow(field, 0);
            if (IsNumeric(field))
                answer.SetAnswerNumber(row, column + 0.5);
            else
                answer.SetAnswerText(row, CString(L"T") + CString(std::to_wstring(column).c_str()));
        }
    }

    static LONG RowOf(LONG field) { return CBaseQuote::FieldToColumn(field) - 2; }

    static std::unique_ptr<CBaseQuote2> MakeQuote() {
        auto quote = std::make_unique<CBaseQuote2>();
        quote->SetCatalog(catalogue_.get());
        return quote;
    }

    static std::unique_ptr<CFieldCatalog> catalogue_;
};

std::unique_ptr<CFieldCatalog> BaseQuoteTest::catalogue_;

TEST_F(BaseQuoteTest, WithoutSetupEverythingReadsEmptyAndNothingIsTaken) {
    auto quote = MakeQuote();
    EXPECT_EQ(quote->GetColumnCount(), -1);
    quote->SetNumber(kLastPrice, 12.5);
    quote->SetText(kName, L"Apple");
    EXPECT_EQ(quote->GetNumber(kLastPrice), 0.0);
    EXPECT_EQ(quote->GetText(kName), L"");
    EXPECT_EQ(quote->GetText(1000), L"");

    CRequestArray answer;
    AnswerEveryField(answer);
    EXPECT_FALSE(quote->ReadAnswer(answer));
    EXPECT_EQ(quote->GetNumber(kLastPrice), 0.0);
    EXPECT_EQ(quote->GetRequestMark(), 0);
}

TEST_F(BaseQuoteTest, SetupFillsCountSourceAndSymbol) {
    auto quote = MakeQuote();
    quote->Setup(L"msft", L"Y", 1);
    EXPECT_EQ(quote->GetColumnCount(), 217);
    EXPECT_EQ(quote->GetText(1001), L"Y");
    EXPECT_EQ(quote->GetSourceIndex(), 1);
    EXPECT_EQ(quote->GetSymbol(), L"msft");
    // Field 1028 holds a 4-byte integer 0: neither a double nor a string.
    EXPECT_EQ(quote->GetNumber(1028), 0.0);
    EXPECT_EQ(quote->GetText(1028), L"");
    // The contract parts are Interactive Brokers' only.
    EXPECT_EQ(quote->GetText(kExchange), L"");

    // A record set up again starts afresh.
    quote->SetNumber(kLastPrice, 3.0);
    quote->Setup(L"IBM", L"6", 16);
    EXPECT_EQ(quote->GetNumber(kLastPrice), 0.0);
    EXPECT_EQ(quote->GetText(1001), L"6");
    EXPECT_EQ(quote->GetText(1000), L"IBM");
}

TEST_F(BaseQuoteTest, ASymbolReadFromItsOwnerIsKeptOnceTheOwnerLetsItGo) {
    auto quote = MakeQuote();
    CString owner(L"IBM[SMART,STK,USD]");
    quote->SetupWithSymbolOf(owner, L"B", 8);
    EXPECT_EQ(quote->GetText(kExchange), L"SMART");
    EXPECT_EQ(quote->GetText(1000), L"IBM[SMART,STK,USD]");
    EXPECT_EQ(CString(quote->GetValue(1000).bstrVal), L"IBM[SMART,STK,USD]");

    quote->KeepOwnSymbol();
    owner = L"MSFT";
    EXPECT_EQ(quote->GetSymbol(), L"IBM[SMART,STK,USD]");
    quote->KeepOwnSymbol();  // its own already
    EXPECT_EQ(quote->GetText(1000), L"IBM[SMART,STK,USD]");

    // A plain set-up copies the symbol, whatever the record read before.
    quote->SetupWithSymbolOf(owner, L"Y", 1);
    quote->Setup(L"AAPL", L"Y", 1);
    owner = L"IBM";
    EXPECT_EQ(quote->GetSymbol(), L"AAPL");
}

TEST_F(BaseQuoteTest, InteractiveBrokersSymbolsFillTheirContractParts) {
    struct Case {
        const wchar_t* symbol;
        const wchar_t* exchange;
        const wchar_t* securityType;
        const wchar_t* currency;
    };
    const Case cases[] = {
        {L"IBM[SMART&NYSE,STK,USD]", L"SMART&NYSE", L"STK", L"USD"},
        {L"eur[idealpro,cash,gbp]", L"IDEALPRO", L"CASH", L"GBP"},
        {L"ES[GLOBEX,FUT]", L"GLOBEX", L"FUT", L"USD"},
        {L"AAPL", L"SMART", L"STK", L"USD"},
    };
    for (const Case& c : cases) {
        auto quote = MakeQuote();
        quote->Setup(c.symbol, L"B", 8);
        EXPECT_EQ(quote->GetText(kExchange), c.exchange) << CString(c.symbol).ToUtf8();
        EXPECT_EQ(quote->GetText(kSecurityType), c.securityType) << CString(c.symbol).ToUtf8();
        EXPECT_EQ(quote->GetText(kCurrency), c.currency) << CString(c.symbol).ToUtf8();
        EXPECT_EQ(quote->GetText(1000), c.symbol) << CString(c.symbol).ToUtf8();
    }
}

TEST_F(BaseQuoteTest, ValuesKeepTheirKindAndStayInsideTheArray) {
    auto quote = MakeQuote();
    quote->Setup(L"AAPL", L"Y", 1);

    quote->SetNumber(kLastPrice, 189.25);
    quote->SetText(kName, L"Apple Inc.");
    EXPECT_EQ(quote->GetNumber(kLastPrice), 189.25);
    EXPECT_EQ(quote->GetText(kName), L"Apple Inc.");
    // A value of the other kind reads as nothing.
    EXPECT_EQ(quote->GetText(kLastPrice), L"");
    quote->SetText(kLastPrice, L"189");
    EXPECT_EQ(quote->GetNumber(kLastPrice), 0.0);

    // Beyond the value array and outside the table nothing is stored, and the count survives.
    const LONG outside[] = {kAuctionPrice, kNotInTable, 377, -1};
    for (LONG field : outside) {
        quote->SetNumber(field, 7.0);
        quote->SetText(field, L"x");
        EXPECT_EQ(quote->GetNumber(field), 0.0) << field;
        EXPECT_EQ(quote->GetText(field), L"") << field;
    }
    EXPECT_EQ(quote->GetColumnCount(), 217);

    // The symbol is read from the record, not from column 0.
    quote->SetText(1000, L"OTHER");
    EXPECT_EQ(quote->GetText(1000), L"AAPL");

    // The last update is kept outside the array: its column stays empty.
    quote->SetNumber(kLastUpdate, 46000.5);
    quote->SetNumber(kLastUpdate, 46001.25);
    EXPECT_EQ(quote->GetNumber(kLastUpdate), 46001.25);
    EXPECT_EQ(quote->GetText(kLastUpdate), L"");
}

TEST_F(BaseQuoteTest, AnswersAreReadByTheCataloguesValueType) {
    ASSERT_TRUE(IsNumeric(kLastPrice));
    ASSERT_TRUE(IsNumeric(kFirstAdded));
    ASSERT_FALSE(IsNumeric(kName));

    auto quote = MakeQuote();
    quote->Setup(L"IBM[SMART,STK,USD]", L"B", 8);
    CRequestArray answer;
    AnswerEveryField(answer);
    // A 4-byte integer is a number too; a text where a number belongs, and a number where a text
    // belongs, read as nothing.
    answer.SetAnswerInt(RowOf(kFirstAdded), 45000);
    answer.SetAnswerText(RowOf(209), L"12.5");
    answer.SetAnswerNumber(RowOf(kCurrency), 3.0);

    EXPECT_TRUE(quote->ReadAnswer(answer));
    EXPECT_EQ(quote->GetNumber(kLastPrice), CBaseQuote::FieldToColumn(kLastPrice) + 0.5);
    EXPECT_EQ(quote->GetText(kName), L"T3");
    EXPECT_EQ(quote->GetText(kExchange), L"T20");
    EXPECT_EQ(quote->GetNumber(kFirstAdded), 45000.0);
    EXPECT_EQ(quote->GetNumber(209), 0.0);
    EXPECT_EQ(quote->GetText(kCurrency), L"");
    EXPECT_EQ(quote->GetNumber(kLastUpdate), 16.5);
    EXPECT_EQ(quote->GetText(1000), L"IBM[SMART,STK,USD]");
    EXPECT_EQ(quote->GetText(1001), L"B");
    // The last column the array has is answered too.
    EXPECT_EQ(quote->GetNumber(330), 216.5);
}

TEST_F(BaseQuoteTest, OnlyExactChangesCount) {
    auto quote = MakeQuote();
    quote->Setup(L"AAPL", L"Y", 1);
    CRequestArray answer;
    AnswerEveryField(answer);
    ASSERT_TRUE(quote->ReadAnswer(answer));
    EXPECT_FALSE(quote->ReadAnswer(answer));

    answer.SetAnswerText(RowOf(kName), L"t3");  // case counts
    EXPECT_TRUE(quote->ReadAnswer(answer));
    EXPECT_EQ(quote->GetText(kName), L"t3");
    EXPECT_FALSE(quote->ReadAnswer(answer));

    const double price = quote->GetNumber(kLastPrice);
    answer.SetAnswerNumber(RowOf(kLastPrice), std::nextafter(price, 1e9));
    EXPECT_TRUE(quote->ReadAnswer(answer));
    answer.SetAnswerNumber(RowOf(kLastUpdate), 46001.0);
    EXPECT_TRUE(quote->ReadAnswer(answer));
    EXPECT_EQ(quote->GetNumber(kLastUpdate), 46001.0);
    EXPECT_FALSE(quote->ReadAnswer(answer));

    // NaN never equals what is stored, not even an earlier NaN.
    answer.SetAnswerNumber(RowOf(kLastPrice), std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(quote->ReadAnswer(answer));
    EXPECT_TRUE(std::isnan(quote->GetNumber(kLastPrice)));
    EXPECT_TRUE(quote->ReadAnswer(answer));
}

TEST_F(BaseQuoteTest, AnswerOfZeroesAndEmptyTextsLeavesAFreshRecordUnchanged) {
    auto quote = MakeQuote();
    quote->Setup(L"AAPL", L"Y", 1);
    CRequestArray answer;
    answer.SetRowCount(CBaseQuote::kColumnCount - CBaseQuote::kFirstAnswerColumn);
    ASSERT_TRUE(answer.CreateHeader(kRequestQuoteSnapshot, L"AAPL", 1, 0));
    for (int column = CBaseQuote::kFirstAnswerColumn; column < CBaseQuote::kColumnCount; ++column)
        answer.AddRow(CBaseQuote::ColumnToField(column), 0);
    EXPECT_FALSE(quote->ReadAnswer(answer));
}

}  // namespace

TEST_F(BaseQuoteTest, ValuesAsStoredTellAMissingValueFromAZero) {
    auto quote = MakeQuote();
    EXPECT_EQ(quote->GetValue(kLastPrice).vt, VT_EMPTY);  // no value array yet
    quote->Setup(L"msft", L"Y", 1);
    EXPECT_EQ(quote->GetValue(kLastPrice).vt, VT_EMPTY);
    quote->SetNumber(kLastPrice, 0.0);
    quote->SetText(kName, L"Microsoft");
    quote->SetNumber(kLastUpdate, 45000.5);
    quote->SetNumber(kAuctionPrice, 3.0);
    const COleVariant price = quote->GetValue(kLastPrice);
    ASSERT_EQ(price.vt, VT_R8);
    EXPECT_EQ(price.dblVal, 0.0);
    EXPECT_EQ(CString(quote->GetValue(kName).bstrVal), L"Microsoft");
    EXPECT_EQ(quote->GetValue(kLastUpdate).dblVal, 45000.5);
    EXPECT_EQ(CString(quote->GetValue(1000).bstrVal), L"msft");
    EXPECT_EQ(quote->GetValue(kAuctionPrice).vt, VT_EMPTY);
    EXPECT_EQ(quote->GetValue(kNotInTable).vt, VT_EMPTY);
}

TEST_F(BaseQuoteTest, SetupValuesReadTheSameBeforeAndAfterTheFirstStore) {
    // The set-up fields of a record as stored, kind and value, and its column count.
    auto setupValues = [](const CBaseQuote& quote) {
        std::wstring out;
        const LONG fields[] = {1000, 1028, 1001, kExchange, kSecurityType, kCurrency};
        for (LONG field : fields) {
            const COleVariant value = quote.GetValue(field);
            out += std::to_wstring(value.vt) + L":";
            if (value.vt == VT_BSTR) out += CString(value.bstrVal).GetString();
            if (value.vt == VT_I4) out += std::to_wstring(value.lVal);
            out += L";";
        }
        return out + std::to_wstring(quote.GetColumnCount());
    };
    const std::pair<const wchar_t*, const wchar_t*> setups[] = {{L"IBM[SMART&NYSE,STK,USD]", L"B"},
                                                                {L"msft", L"Y"}};
    const wchar_t* expected[] = {L"8:IBM[SMART&NYSE,STK,USD];3:0;8:B;8:SMART&NYSE;8:STK;8:USD;217",
                                 L"8:msft;3:0;8:Y;0:;0:;0:;217"};
    for (std::size_t i = 0; i < std::size(setups); ++i) {
        const auto [symbol, source] = setups[i];
        auto quote = MakeQuote();
        quote->Setup(symbol, source, 8);
        EXPECT_EQ(setupValues(*quote), expected[i]);

        // Stores of what the record holds already, or that it refuses, change nothing.
        quote->SetText(1001, source);
        if (i == 0) quote->SetText(kExchange, L"SMART&NYSE");
        quote->SetNumber(kAuctionPrice, 1.0);
        EXPECT_EQ(setupValues(*quote), expected[i]);
        EXPECT_EQ(quote->GetValue(kName).vt, VT_EMPTY);

        // The first store that changes a value keeps every other one.
        quote->SetText(kName, L"");
        EXPECT_EQ(quote->GetValue(kName).vt, VT_BSTR);
        quote->SetNumber(kLastPrice, 0.0);
        EXPECT_EQ(quote->GetValue(kLastPrice).vt, VT_R8);
        EXPECT_EQ(setupValues(*quote), expected[i]);

        // A change of a set-up text is a store like any other.
        quote->SetText(1001, L"Z");
        EXPECT_EQ(quote->GetText(1001), L"Z");
        // Set up again, the record starts from its set-up values.
        quote->Setup(symbol, source, 8);
        EXPECT_EQ(setupValues(*quote), expected[i]);
        EXPECT_EQ(quote->GetValue(kName).vt, VT_EMPTY);
    }
}
