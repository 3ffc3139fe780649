// Reading, rendering and server statements of the own data service's row classes. Expected
// values are worked by hand from the package file formats.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/helpers/number_text.h"
#include "engine/providers/jov2/raw_quote_jov2_10kq.h"
#include "engine/providers/jov2/raw_quote_jov2_advanced_stats.h"
#include "engine/providers/jov2/raw_quote_jov2_balance_sheet.h"
#include "engine/providers/jov2/raw_quote_jov2_cash_flow.h"
#include "engine/providers/jov2/raw_quote_jov2_company_info.h"
#include "engine/providers/jov2/raw_quote_jov2_data_point.h"
#include "engine/providers/jov2/raw_quote_jov2_dividend.h"
#include "engine/providers/jov2/raw_quote_jov2_earnings.h"
#include "engine/providers/jov2/raw_quote_jov2_estimates.h"
#include "engine/providers/jov2/raw_quote_jov2_exchange_intl.h"
#include "engine/providers/jov2/raw_quote_jov2_exchange_us.h"
#include "engine/providers/jov2/raw_quote_jov2_income_statement.h"
#include "engine/providers/jov2/raw_quote_jov2_ohlcv.h"
#include "engine/providers/jov2/raw_quote_jov2_quote.h"
#include "engine/providers/jov2/raw_quote_jov2_split.h"
#include "engine/providers/jov2/raw_quote_jov2_stats.h"
#include "engine/providers/jov2/raw_quote_jov2_symbol_all.h"
#include "engine/providers/jov2/raw_quote_jov2_symbol_fx.h"
#include "engine/providers/jov2/raw_quote_jov2_symbol_fx_pair.h"
#include "engine/providers/jov2/raw_quote_jov2_symbol_option.h"
#include "engine/providers/jov2/raw_quote_jov2_target.h"
#include "engine/providers/jov2/raw_quote_jov2_update_info.h"
#include "engine/providers/jov2/row_text.h"

namespace {

int CountTabs(const CString& text) {
    int tabs = 0;
    for (wchar_t c : text.str()) tabs += c == L'\t';
    return tabs;
}

// A data line of `columns` columns: column i holds "i" (numbers read as themselves).
std::wstring NumberedLine(int columns) {
    std::wstring line;
    for (int i = 0; i < columns; ++i) line += (i ? L"\t" : L"") + std::to_wstring(i + 1);
    return line + L"\n";
}

struct RowClass {
    const char* name;
    std::function<std::unique_ptr<CRawQuotejov2iex2Base>(std::wstring_view line)> make;
    int columns;      // columns of the class's full layout
    int fullLayout;   // the layout that renders every column
    int headerExtra;  // labels of the full header that head no column ("Version2")
    int ownFileType;  // file type of its server table, 0 for none
};

const std::vector<RowClass>& RowClasses() {
    static const std::vector<RowClass> classes = {
        {"CompanyInfo", [](auto l) { return std::make_unique<CRawQuoteJOV2CompanyInfo>(l, 0); }, 20, 2, 0,
         21},
        {"Target", [](auto l) { return std::make_unique<CRawQuoteJOV2Target>(l, 0); }, 7, 2, 1, 20},
        {"Stats", [](auto l) { return std::make_unique<CRawQuoteJOV2Stats>(l, 0); }, 34, 2, 0, 22},
        {"AdvancedStats", [](auto l) { return std::make_unique<CRawQuoteJOV2AdvancedStats>(l, 0); }, 52, 2, 0,
         73},
        {"Quote", [](auto l) { return std::make_unique<CRawQuoteJOV2Quote>(l, 2, 0); }, 50, 2, 0, 0},
        {"OHLCV", [](auto l) { return std::make_unique<CRawQuoteJOV2OHLCV>(l, 11, false, false); }, 11, 1, 0,
         0},
        {"DataPoint", [](auto l) { return std::make_unique<CRawQuoteJOV2DataPoint>(l); }, 4, 1, 0, 0},
        {"Dividend", [](auto l) { return std::make_unique<CRawQuoteJOV2Dividend>(l, 0); }, 10, 2, 0, 1},
        {"Split", [](auto l) { return std::make_unique<CRawQuoteJOV2Split>(l); }, 7, 2, 0, 2},
        {"Earnings", [](auto l) { return std::make_unique<CRawQuoteJOV2Earnings>(l, 0); }, 12, 2, 0, 11},
        {"Estimates", [](auto l) { return std::make_unique<CRawQuoteJOV2Estimates>(l, 0); }, 8, 2, 0, 19},
        {"BalanceSheet", [](auto l) { return std::make_unique<CRawQuoteJOV2BalanceSheet>(l, 0); }, 30, 2, 1,
         7},
        {"CashFlow", [](auto l) { return std::make_unique<CRawQuoteJOV2CashFlow>(l, 0); }, 19, 2, 1, 5},
        {"IncomeStatement", [](auto l) { return std::make_unique<CRawQuoteJOV2IncomeStatement>(l, 0); }, 19,
         2, 1, 9},
        {"ExchangeUS", [](auto l) { return std::make_unique<CRawQuoteJOV2ExchangeUS>(l); }, 7, 1, 0, 23},
        {"ExchangeIntl", [](auto l) { return std::make_unique<CRawQuoteJOV2ExchangeIntl>(l); }, 8, 2, 0, 24},
        {"SymbolAll", [](auto l) { return std::make_unique<CRawQuoteJOV2SymbolAll>(l); }, 16, 2, 0, 25},
        {"SymbolFx", [](auto l) { return std::make_unique<CRawQuoteJOV2SymbolFx>(l); }, 2, 1, 0, 41},
    };
    return classes;
}

// Every table-driven class: its full layout lists as many labels as values; a rendered row
// reads back into the same row; a line without a tab reads nothing and renders initial
// values; the server statement exists for its own file type only.
TEST(OwnDataRowConformance, EveryClassReadsWhatItRenders) {
    for (const RowClass& c : RowClasses()) {
        SCOPED_TRACE(c.name);
        const auto row = c.make(NumberedLine(c.columns));
        const CString header = row->RenderRow(true, c.fullLayout);
        const CString line = row->RenderRow(false, c.fullLayout);
        EXPECT_EQ(CountTabs(header), c.columns - 1 + c.headerExtra);
        EXPECT_EQ(CountTabs(line), c.columns - 1);
        EXPECT_EQ(line, c.make(line.str())->RenderRow(false, c.fullLayout));
        if (c.fullLayout == 2) {
            EXPECT_TRUE(row->RenderRow(true, 3).IsEmpty());
        }

        const auto empty = c.make(L"no tab here\n");
        EXPECT_EQ(CountTabs(empty->RenderRow(false, c.fullLayout)), c.columns - 1);
        EXPECT_EQ(empty->RenderRow(false, c.fullLayout).Find(L"no tab"), -1);

        if (c.ownFileType) {
            EXPECT_EQ(row->RenderSqlUpsert(c.ownFileType).Find(L"INSERT INTO "), 0);
            EXPECT_TRUE(row->RenderSqlUpsert(c.ownFileType + 100).IsEmpty());
        } else {
            EXPECT_TRUE(row->RenderSqlUpsert(51).IsEmpty());
        }
    }
}

TEST(OwnDataRowText, NumbersIntegersAndLiterals) {
    struct NumberCase {
        const wchar_t* text;
        double expected;
    } const numbers[] = {{L"1,234.5", 1234.5}, {L"(12)", -12}, {L"$7", 7},
                         {L"12a", 0},          {L"", 0},       {L"2.5\r", 2.5}};
    for (const auto& n : numbers) EXPECT_DOUBLE_EQ(ReadRowNumber(n.text), n.expected) << n.text;
    // Plain decimals, read on their own short path, give exactly what the general reader gives.
    for (const wchar_t* text : {L"0.1", L"-185.64", L"123456789012345", L"1704297600000", L"0.000001",
                                L"99.995", L"1234567890123456", L"1e5", L"-", L"."})
        EXPECT_EQ(ReadRowNumber(text), ParseNumber(text)) << text;
    struct IntegerCase {
        const wchar_t* text;
        int expected;
    } const integers[] = {{L"12,500", 12500},
                          {L"1,234,567", 1234567},
                          {L"12a", 12},
                          {L"abc", 0},
                          {L" -42", -42},
                          {L"1234,567", 1234},
                          {L"12,50", 12},
                          // Beyond 32 bits, however many digits (no sum overflows): the largest.
                          {L"99999999999999999999999999", 2147483647},
                          {L"-999,999,999,999,999,999,999", -2147483647}};
    for (const auto& i : integers) EXPECT_EQ(ReadRowInteger(i.text), i.expected) << i.text;
    EXPECT_EQ(SqlLiteral(L"O'Brien"), CString(L"'O''Brien'"));
    EXPECT_EQ(SqlLiteral(L"C:\\"), CString(L"'C:\\\\'"));
}

TEST(OwnDataRowText, ColumnsPresentFlagsAndCarriageReturn) {
    // Number column 2 holds "12a": read as 0 but present; the last text keeps its CR.
    CRawQuoteJOV2Target target(L"AAPL\t2024-01-02\t12a\t\t150\t3\tUSD\r\n", 0);
    EXPECT_TRUE(target.priceTargetAverage.present);
    EXPECT_EQ(target.priceTargetAverage.value, 0);
    EXPECT_TRUE(target.priceTargetHigh.present);
    EXPECT_EQ(target.currency.value, CString(L"USD\r"));
    // A number in the CR-ended last column still reads.
    CRawQuoteJOV2Target six(L"AAPL\t2024-01-02\t1\t2\t3\t4\r\n", 6);
    EXPECT_EQ(six.numberofAnalysts.value, 4);
    EXPECT_FALSE(six.currency.present);
    // A line that begins with a tab reads nothing, except in the statistics rows.
    CRawQuoteJOV2Target leading(L"\tAAPL\t1\n", 0);
    EXPECT_FALSE(leading.Symbol.present);
    EXPECT_FALSE(leading.updatedDate.present);
    CRawQuoteJOV2Stats stats(L"\tApple\t100\n", 0);
    EXPECT_TRUE(stats.Symbol.present);
    EXPECT_EQ(stats.companyName.value, CString(L"Apple"));
    EXPECT_DOUBLE_EQ(stats.marketcap.value, 100);
    // Declared column limit 3 of a four-column class.
    CRawQuoteJOV2DataPoint point(L"k\t7x\td\tu\n");
    EXPECT_EQ(point.Weight.value, 7);
    CRawQuoteJOV2OHLCV bar(NumberedLine(15), 3, false, false);
    EXPECT_TRUE(bar.Close.present);
    EXPECT_FALSE(bar.High.present);
}

TEST(OwnDataRows, CompanyInfoLayoutsAndUpsert) {
    std::wstring line =
        L"AAPL\tO'Brien Inc\tNAS\tTech\tweb\tdesc\tceo\tsec\tcs\tsector\t12,500\ttags\t3571\ta1\ta2\tCA\t"
        L"Cupertino\t  95014'" +
        std::wstring(50, L'9') + L"\tUS\tphone\n";
    CRawQuoteJOV2CompanyInfo info(line, 0);
    EXPECT_EQ(info.employees.value, 12500);
    EXPECT_EQ(info.tags.value, CString(L"tags"));
    EXPECT_EQ(info.Phone.value, CString(L"phone"));
    EXPECT_EQ(CountTabs(info.RenderRow(true, 1)), 11);
    EXPECT_EQ(info.RenderRow(true, 1).Find(L"Version2"), -1);
    const CString sql = info.RenderSqlUpsert(21);
    EXPECT_EQ(sql.Find(L"INSERT INTO companyinfo (symbol,companyName,exchange,"), 0) << sql.GetString();
    EXPECT_GE(sql.Find(L"'O''Brien Inc'"), 0);
    EXPECT_GE(sql.Find(L"PrimarySIC"), 0);
    const CString zip = L"'95014" + CString(std::wstring(35, L'9')) + L"'";
    EXPECT_GE(sql.Find(zip), 0) << sql.GetString();
    EXPECT_GE(sql.Find(L"ON DUPLICATE KEY UPDATE companyName='O''Brien Inc',"), 0);
    EXPECT_TRUE(info.RenderSqlUpsert(20).IsEmpty());
    // A file declaring 12 columns leaves the address unset.
    EXPECT_FALSE(CRawQuoteJOV2CompanyInfo(line, 12).PrimarySICCode.present);
}

TEST(OwnDataRows, TargetAndStatsStatements) {
    CRawQuoteJOV2Target target(L"AAPL\t2024-01-02\t152.25\t180\t120\t30\tUSD\n", 0);
    EXPECT_EQ(target.RenderRow(true, 2),
              CString(L"Version2\tSymbol\tupdatedDate\tpriceTargetAverage\tpriceTargetHigh\tpriceTargetLow\t"
                      L"numberofAnalysts\tcurrency\n"));
    EXPECT_EQ(target.RenderRow(false, 2), CString(L"AAPL\t2024-01-02\t152.25\t180\t120\t30\tUSD\n"));
    EXPECT_EQ(target.RenderRow(false, 1), CString(L"AAPL\t2024-01-02\t152.25\t180\t120\t30\n"));
    EXPECT_EQ(
        target.RenderSqlUpsert(20),
        CString(L"INSERT INTO target (symbol,updatedDate,priceTargetAverage,priceTargetHigh,priceTargetLow,"
                L"numberofAnalysts) VALUES ('AAPL','2024-01-02','152.25','180','120','30') ON DUPLICATE KEY "
                L"UPDATE priceTargetAverage='152.25',priceTargetHigh='180',priceTargetLow='120',"
                L"numberofAnalysts='30'"));

    CRawQuoteJOV2Stats stats(L"AAPL\tApple\t2000\t1.2\n", 0);
    const CString sql = stats.RenderSqlUpsert(22);
    EXPECT_EQ(sql.Find(L"INSERT INTO companystats (Symbol,companyName,marketcap,week52high,"), 0)
        << sql.GetString();
    EXPECT_GE(sql.Find(L"day30ChangePercent,beta) VALUES ('AAPL','Apple','2000','0',"), 0);
    EXPECT_GE(sql.Find(L"NULL,NULL,NULL"), 0);
    EXPECT_GE(sql.Find(L"exDividendDate=NULL"), 0);
    EXPECT_TRUE(stats.RenderSqlUpsert(73).IsEmpty());
    CRawQuoteJOV2AdvancedStats advanced(L"AAPL\tApple\n", 0);
    EXPECT_TRUE(advanced.RenderRow(true, 1).IsEmpty());
    const CString advancedSql = advanced.RenderSqlUpsert(73);
    EXPECT_GE(advancedSql.Find(L"day30ChangePercent,beta,TotalCash,"), 0);
    EXPECT_GE(advancedSql.Find(L"52weekHighDate,52weekLowDate,PutCallRatio)"), 0);
}

// A quote line of 50 columns with the given column values.
std::wstring QuoteLine(std::initializer_list<std::pair<int, const wchar_t*>> values) {
    std::vector<std::wstring> columns(50);
    for (const auto& [index, text] : values) columns[static_cast<size_t>(index)] = text;
    std::wstring line;
    for (size_t i = 0; i < columns.size(); ++i) line += (i ? L"\t" : L"") + columns[i];
    return line + L"\n";
}

TEST(OwnDataRows, QuoteDatesAndChosenPrice) {
    CRawQuoteJOV2Quote opening(QuoteLine({{0, L"AAPL"}, {3, L"1577836800000"}, {49, L"USD"}}), 2, 0);
    EXPECT_DOUBLE_EQ(opening.openTimeDate, 43831.0);
    EXPECT_EQ(opening.currency.value, CString(L"USD"));
    EXPECT_EQ(opening.RenderRow(true, 1).Right(10), CString(L"ytdChange\n"));
    EXPECT_EQ(CountTabs(opening.RenderRow(true, 1)), 36);
    EXPECT_TRUE(opening.RenderRow(false, 0).IsEmpty());

    // latestUpdate 43831.9 as milliseconds since 1970.
    const std::wstring update = std::to_wstring(static_cast<long long>((43831.9 - 25569) * 86400000.0));
    struct ClockCase {
        const wchar_t* text;
        double fraction;
    } const clocks[] = {{L"3:59:58 PM", 57598.0 / 86400},
                        {L"10:05:00 AM", 36300.0 / 86400},
                        {L"12:30:00 AM", 1800.0 / 86400},
                        {L"12:15:00 PM", 44100.0 / 86400}};
    for (const auto& c : clocks) {
        CRawQuoteJOV2Quote quote(QuoteLine({{0, L"AAPL"}, {10, c.text}, {11, update.c_str()}}), 2, 0);
        EXPECT_NEAR(quote.latestTimeDate, 43831 + c.fraction, 1e-9) << c.text;
    }
    CRawQuoteJOV2Quote tooShort(QuoteLine({{0, L"AAPL"}, {10, L"1:2"}, {11, update.c_str()}}), 2, 0);
    EXPECT_EQ(tooShort.latestTimeDate, 0);

    // The IEX trade is newer than the latest update: its price and size are chosen.
    CRawQuoteJOV2Quote iex(QuoteLine({{0, L"AAPL"},
                                      {8, L"100"},
                                      {11, L"1000"},
                                      {13, L"101.5"},
                                      {14, L"300"},
                                      {15, L"2000"},
                                      {1, L"tops"},
                                      {9, L"15 minute delayed price"}}),
                           2, 0);
    EXPECT_DOUBLE_EQ(iex.lastPrice, 101.5);
    EXPECT_DOUBLE_EQ(iex.lastSize, 300);
    EXPECT_EQ(iex.latestSource.value, CString(L"IEX price"));
    CRawQuoteJOV2Quote same(
        QuoteLine({{0, L"AAPL"}, {8, L"100"}, {11, L"1000"}, {13, L"101.5"}, {15, L"1000"}}), 2, 0);
    EXPECT_DOUBLE_EQ(same.lastPrice, 100);
    EXPECT_DOUBLE_EQ(same.lastSize, 0);
    // A column limit of 37 leaves the later times absent.
    CRawQuoteJOV2Quote limited(QuoteLine({{0, L"AAPL"}, {37, L"1577836800000"}}), 2, 37);
    EXPECT_FALSE(limited.HighTime.present);
    EXPECT_EQ(limited.highTimeDate, 0);
}

TEST(OwnDataRows, PriceBarLayouts) {
    CRawQuoteJOV2OHLCV market(L"AAPL\t2024-01-02\t12.5\t100\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\tx\t11\n", 0, true,
                              false);
    EXPECT_EQ(market.Symbol, CString(L"AAPL"));
    EXPECT_EQ(market.Date.value, CString(L"2024-01-02"));
    EXPECT_FALSE(market.Extra3.present);
    EXPECT_EQ(market.RenderRow(false, 0), CString(L"2024-01-02\t12.5\t100\t1\t2\t3\t4\t5\t6\t7\t8\n"));
    market.RenderSymbol = true;
    EXPECT_EQ(market.RenderRow(true, 0).Left(12), CString(L"Symbol\tDate\t"));
    CRawQuoteJOV2OHLCV grouped(L"2024-01-02\t1\t1\t1\t1\t1,234,567\n", 0, false, false);
    EXPECT_DOUBLE_EQ(grouped.Volume.value, 1234567);
}

TEST(OwnDataUpdateInfo, LayoutsVersionsAndKeyValueText) {
    CRawQuoteJOV2UpdateInfo info(CRawQuoteJOV2UpdateInfo::kKeyValueHeader);
    EXPECT_FALSE(info.IsColumnLayout());
    info.AddLine(L"HistoricVer\t20240102-01\n");
    info.AddLine(L"\tZipA\n");
    info.AddLine(L"END\tEND\n");
    info.AddLine(L"Version\t2\n");
    EXPECT_EQ(info.Entry(L"HistoricVer")->value, CString(L"20240102-01"));
    EXPECT_TRUE(info.Entry(L"HistoricVer")->present);
    info.NoteFileVersion(3, L"20240102-02");
    info.NoteFileVersion(3, L"20240101-09");
    info.NoteFileVersion(74, L"20250101-01");
    EXPECT_EQ(info.Entry(L"HistoricVer")->value, CString(L"20240102-02"));

    struct VersionCase {
        const wchar_t *a, *b;
        int expected;
    } const versions[] = {{L"20240102-01", L"20240102-01", 0},
                          {L"20240102-02", L"20240102-01", 1},
                          {L"20240102-01", L"20240102-02", -1},
                          {L"20240103-00", L"20240102-99", 1},
                          {L"20240102-01", L"", 1},
                          {L"2024010201", L"20240102-01", 0}};
    for (const auto& v : versions) EXPECT_EQ(CompareVersionText(v.a, v.b), v.expected) << v.a << " " << v.b;

    const CString text = info.BuildKeyValueText();
    EXPECT_EQ(text.Left(8), CString(L"Symbol\t\n"));
    EXPECT_EQ(text.Right(8), CString(L"END\tEND\n"));
    EXPECT_EQ(text.Find(L"ZipA"), -1);
    std::unique_ptr<CRawQuoteJOV2UpdateInfo> clone(info.Clone());
    EXPECT_EQ(clone->Entry(L"HistoricVer")->value, CString(L"20240102-02"));
    EXPECT_FALSE(clone->Entry(L"Version")->present);
    EXPECT_EQ(info.RenderRow(true, 2), CString(CRawQuoteJOV2UpdateInfo::kKeyValueHeader));
    EXPECT_TRUE(info.RenderRow(true, 1).IsEmpty());

    CRawQuoteJOV2UpdateInfo columns(L"Version2\tDataType\tVal\r\n");
    EXPECT_TRUE(columns.IsColumnLayout());
    columns.AddLine(NumberedLine(25));
    EXPECT_EQ(columns.Entry(L"Symbol")->value, CString(L"1"));
    EXPECT_EQ(columns.Entry(L"CompanyAdvancedStatsVer")->value, CString(L"20"));
    EXPECT_EQ(columns.Entry(L"Version")->value, CString(L"21"));
    EXPECT_FALSE(columns.Entry(L"10KVer")->present);
}

}  // namespace

namespace {

TEST(OwnDataRows, DividendSplitAndEarningsStatements) {
    CRawQuoteJOV2Dividend dividend(L"AAPL\t2024-02-09\t\t2024-02-12\t\t0.24\tflag\tUSD\tO'Brien\tquarterly\n",
                                   0);
    EXPECT_EQ(
        dividend.RenderSqlUpsert(17),
        CString(
            L"INSERT INTO dividendsUpcoming (symbol,exDate,paymentDate,recordDate,declaredDate,amount,flag,"
            L"currency,description,frequency) VALUES ('AAPL','2024-02-09',NULL,'2024-02-12',NULL,'0.24',"
            L"'flag','USD','O''Brien','quarterly') ON DUPLICATE KEY UPDATE paymentDate=NULL,"
            L"recordDate='2024-02-12',declaredDate=NULL,amount='0.24',flag='flag',currency='USD',"
            L"description='O''Brien',frequency='quarterly'"));
    // A split line that begins with a tab reads an empty symbol and goes on.
    CRawQuoteJOV2Split split(L"\t2020-08-31\t2020-07-30\t4\t4\t1\t4-for-1 split\n");
    EXPECT_TRUE(split.Symbol.present);
    EXPECT_EQ(split.Description.value, CString(L"4-for-1 split"));
    EXPECT_GE(split.RenderSqlUpsert(18).Find(L"INSERT INTO splitsUpcoming "), 0);
    CRawQuoteJOV2Earnings earnings(
        L"AAPL\t2.18\t2.1\tAMC\t30\t0.08\t2024-02-01\tQ1 2024\t2023-12-31\t1.88\t15.9\tUSD\n", 0);
    const CString sql = earnings.RenderSqlUpsert(12);
    EXPECT_EQ(
        sql.Find(L"INSERT INTO earningsy (symbol,actualEPS,ConsensusEPS,AnnounceTime,NumberOfEstimates,"), 0);
    EXPECT_GE(
        sql.Find(L"UPDATE actualEPS='2.18',consensusEPS='2.1',announceTime='AMC',NumberOfEstimates='30',"),
        0);
    EXPECT_EQ(sql.Find(L"FiscalEndDate="), -1);
    EXPECT_EQ(CountTabs(earnings.RenderRow(false, 1)), 10);
}

TEST(OwnDataRows, StatementLayouts) {
    CRawQuoteJOV2CashFlow flow(NumberedLine(19), 0);
    EXPECT_EQ(flow.Symbol.value, CString(L"1"));
    EXPECT_DOUBLE_EQ(flow.exchangeRateEffect.value, 19);
    EXPECT_EQ(flow.RenderRow(true, 2).Left(16), CString(L"Version2\tSymbol\t"));
    EXPECT_EQ(CountTabs(flow.RenderRow(true, 1)), 16);
    EXPECT_EQ(flow.RenderRow(false, 1).Left(6), CString(L"1\t2\t5\t"));
    const CString sql = flow.RenderSqlUpsert(6);
    EXPECT_EQ(sql.Find(L"INSERT INTO cashflowY (Symbol,reportDate,netIncome,"), 0) << sql.GetString();
    EXPECT_GE(sql.Find(L"UPDATE netIncome='5',"), 0);
    EXPECT_TRUE(flow.RenderSqlUpsert(7).IsEmpty());
    EXPECT_EQ(flow.FileType(), 5);
}

TEST(OwnDataRows, SymbolListsAndCurrencyPairs) {
    CRawQuoteJOV2SymbolAll symbol(L"AAPL\tNAS\tO'Apple\t2024-01-02\tcs\tIEX_1\tUS\tUSD\tTrue\tBBG\t320193\n");
    EXPECT_TRUE(symbol.IsEnabled.present);
    EXPECT_FALSE(symbol.IsEnabled.value);
    const CString otc = symbol.RenderSqlUpsert(26);
    EXPECT_EQ(
        otc.Find(
            L"INSERT INTO mastersymbolsother (symbol,exchange,name,sdate,type,iexid,region,currency,"
            L"sisenabled,fromlist,figi,cik) VALUES ('AAPL','NAS','O''Apple','2024-01-02','cs','IEX_1','US',"
            L"'USD','false','OTC','BBG','320193')"),
        0)
        << otc.GetString();
    EXPECT_GE(symbol.RenderSqlUpsert(25).Find(L"INSERT INTO mastersymbols ("), 0);
    EXPECT_GE(symbol.RenderSqlUpsert(25).Find(L"'ALL'"), 0);
    EXPECT_TRUE(symbol.RenderSqlUpsert(40).IsEmpty());

    CRawQuoteJOV2SymbolFxPair pair(L"EUR:USD\tEuro to US Dollar\n");
    EXPECT_EQ(pair.FromName.value, CString(L"Euro"));
    EXPECT_EQ(pair.RenderRow(false, 0), CString(L"EUR:USD\tEuro to US Dollar\n"));
    EXPECT_EQ(*pair.SortKey(), CString(L"EUR:USD"));
    EXPECT_GE(pair.RenderSqlUpsert(42).Find(L"ON DUPLICATE KEY UPDATE PairSymbolName='Euro to US Dollar'"),
              0);
    CRawQuoteJOV2SymbolFxPair noColon(L"EURUSD\tEuro\n");
    EXPECT_TRUE(noColon.FromSymbol.value.IsEmpty());
    EXPECT_EQ(noColon.ToSymbol.value, CString(L"EURUSD"));
    CRawQuoteJOV2SymbolOption option(L"AAPL\t2024-01-19\tx\n");
    EXPECT_EQ(option.RenderRow(false, 0), CString(L"AAPL\t\n"));
    CRawQuoteJOV2SymbolFx fx(L"EUR\tEuro\n");
    EXPECT_EQ(fx.RenderSqlUpsert(41),
              CString(L"INSERT INTO symbolsfx (symbol,name) VALUES ('EUR','Euro') ON DUPLICATE "
                      L"KEY UPDATE Name='Euro'"));
    EXPECT_TRUE(fx.RenderSqlUpsert(42).IsEmpty());
}

struct TextCollector : IRowTextSink {
    std::vector<CString> lines;
    void WriteText(const CString& text) override { lines.push_back(text); }
};

TEST(OwnDataRows, FilingReportPeriodsDatesAndLineItems) {
    CRawQuoteJOV210KQ report(L"Field\tPeriod0\tPeriod1\n");
    EXPECT_EQ(report.PeriodCount(), 2);
    report.AddLine(L"id\tq1\tq2\n");
    report.AddLine(L"date\t2020-12-31\t44000\n");
    report.AddLine(L"formFiscalYear\t2020x\t2021\n");
    report.AddLine(L"Revenue\t1,000\t2000\n");
    report.AddLine(L"Assets\t5\t6\t7\t8\n");
    report.AddLine(L"Revenue\t\t2500\n");
    report.AddLine(L"source\ta\tb\tc\n");  // a column without a period is not kept
    ASSERT_EQ(report.Periods().size(), 2u);
    EXPECT_DOUBLE_EQ(report.Periods()[0].date, 44196);  // 31 December 2020
    EXPECT_DOUBLE_EQ(report.Periods()[1].date, 44000);
    EXPECT_EQ(report.Periods()[0].fiscalYear.value, 2020);
    EXPECT_EQ(*report.Values(L"Revenue"), (std::vector<double>{0, 2500, 0}));
    EXPECT_EQ(report.RenderRow(true, 0), CString(L"Field\tPeriod0\tPeriod1\n"));
    EXPECT_EQ(CRawQuoteJOV210KQ(report.RenderRow(true, 0).str()).PeriodCount(), 2);
    TextCollector sink;
    report.WriteText(sink);
    ASSERT_EQ(sink.lines.size(), 15u);
    EXPECT_EQ(sink.lines[0], CString(L"id\tq1\tq2\n"));
    EXPECT_EQ(sink.lines[13], CString(L"Assets\t5\t6\n"));
    EXPECT_EQ(sink.lines[14], CString(L"Revenue\t0\t2500\n"));
    EXPECT_EQ(CRawQuoteJOV210KQ(L"no tab\n").PeriodCount(), 0);
    // A header announcing more periods than it has columns (garbled) counts its columns only.
    EXPECT_EQ(CRawQuoteJOV210KQ(L"Field\tPeriod0\tPeriod3333333333333333\n").PeriodCount(), 2);
    EXPECT_EQ(CRawQuoteJOV210KQ(L"Field\tPeriod-7\n").PeriodCount(), 0);
}

}  // namespace
