// The recorded fundamentals answers into the HistStats and Summary rows of a real EODHD
// database: what the rows hold afterwards, what a repeated or edited document changes, and what
// the answers by field id read back.
#include <gtest/gtest.h>

#include <string>

#include "engine/database/field_answer.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_summary.h"
#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::EditedText;

using jov::database::kit::KitValue;
using jov::eodhd::test::EODHDDatabase;
using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;

const CString kSymbol = L"MSFT.US";

class EODHDProfileFillsTest : public ::testing::Test {
  protected:
    // The updater's step for one fetched document: load or start both rows, fill, release.
    void Fill(const std::string& answerText, const CString& symbol = kSymbol) {
        jov::eodhd::test::FillProfileRows(&stats_, &summary_, answerText, symbol);
    }
    KitValue Cell(const char* table, const char* column, const char* symbol = "MSFT.US") {
        const char* key = std::string(table) == "Summary" ? "sSymbol" : "fld_String_Symbol";
        auto cursor = db_.Owner().RunSql(CString(
            (std::string("SELECT ") + column + " FROM " + table + " WHERE " + key + " = '" + symbol + "'")
                .c_str()));
        EXPECT_TRUE(cursor && cursor->RowCount() == 1) << table << "." << column;
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0) : KitValue();
    }

    EODHDDatabase db_;
    CVDBTableHistStats stats_{&db_.Owner()};
    CVDBTableSummary summary_{&db_.Owner()};
};

TEST_F(EODHDProfileFillsTest, StockRowsHoldTheDocumentsValuesAndARepeatChangesNothing) {
    const std::string stock = ReadFixture("fundamentals_stock.json");
    Fill(stock);
    EXPECT_EQ(Cell("HistStats", "Info_NoOfEmployees").AsInt64(), 221000);
    EXPECT_EQ(Cell("HistStats", "General_EODHDUpdateDate").AsDouble(), 45408.0);  // 2024-04-26
    EXPECT_DOUBLE_EQ(Cell("HistStats", "Highlights_MarketCapitalization").AsDouble(), 3019131338752.0);
    EXPECT_DOUBLE_EQ(Cell("HistStats", "Highlights_PEGRatio").AsDouble(), 2.1234);
    EXPECT_EQ(Cell("HistStats", "Highlights_MostRecentQuarter").AsDouble(), 45382.0);  // 2024-03-31
    EXPECT_DOUBLE_EQ(Cell("HistStats", "Technicals_Beta").AsDouble(), 0.893);
    EXPECT_DOUBLE_EQ(Cell("HistStats", "ShareStats_SharesShort").AsDouble(), 43821306.0);
    EXPECT_DOUBLE_EQ(Cell("HistStats", "ShareStats_ShortPercentFloat").AsDouble(), 0.0059);
    EXPECT_EQ(Cell("HistStats", "SplitsDividends_LastSplitFactor").AsText(), "2:1");
    EXPECT_EQ(Cell("HistStats", "Analyst_Rating").AsInt64(), 4);
    EXPECT_EQ(Cell("HistStats", "Analyst_StrongBuy").AsInt64(), 34);

    // Names and texts as decoded by the document; the chief executive and the postcode sit in
    // the columns that hold them whatever their names.
    EXPECT_EQ(Cell("Summary", "sName").AsText(), "Microsoft Corporation & Co");
    EXPECT_EQ(Cell("Summary", "sAddress_Street").AsText(), "Mr. Satya  Nadella");
    EXPECT_EQ(Cell("Summary", "sAddress_City").AsText(), "One Microsoft Way");
    EXPECT_EQ(Cell("Summary", "sCEO").AsText(), "98052-6399");
    EXPECT_EQ(Cell("Summary", "sPhone").AsText(), "425 882 8080");
    EXPECT_EQ(Cell("Summary", "sIPODate").AsInt64(), 31484);  // 1986-03-13

    const int changes = db_.TotalChanges();
    Fill(stock);
    EXPECT_EQ(db_.TotalChanges(), changes);
    EXPECT_EQ(db_.Count("SELECT COUNT(*) FROM HistStats"), 1);
    EXPECT_EQ(db_.Count("SELECT COUNT(*) FROM Summary"), 1);

    // What the answers read back.
    bool found = false;
    auto stats = LoadHistStatsRecord(&stats_, kSymbol, found, false);
    ASSERT_TRUE(found);
    CFieldAnswer cell;
    EXPECT_TRUE(stats->GetValueByFieldId(70793, cell));  // PEG ratio
    EXPECT_DOUBLE_EQ(cell.value, 2.1234);
    stats.reset();
    auto summary = LoadSummaryRecord(&summary_, kSymbol, found, false);
    ASSERT_TRUE(summary);
    CFieldAnswer ceo;
    EXPECT_TRUE(summary->GetValueByFieldId(70705, ceo));
    EXPECT_EQ(ceo.text, CString(L"Mr. Satya  Nadella"));
}

TEST_F(EODHDProfileFillsTest, PresentSectionsWriteEveryMappedKeyAndAbsentOnesLeaveTheirColumns) {
    const std::string stock = ReadFixture("fundamentals_stock.json");
    Fill(stock);
    // A Highlights section without PEGRatio writes 0; General without Phone clears the phone;
    // a top-level Name wins over General's.
    std::string edited = EditedText(stock, "\"PEGRatio\"", "\"PEGRatioGone\"");
    edited = EditedText(edited, "\"Phone\"", "\"PhoneGone\"");
    edited = EditedText(edited, "\"General\"", "\"Name\": \"Top Level Name\", \"General\"");
    Fill(edited);
    EXPECT_EQ(Cell("HistStats", "Highlights_PEGRatio").AsDouble(), 0.0);
    EXPECT_EQ(Cell("Summary", "sPhone").AsText(), "");
    EXPECT_EQ(Cell("Summary", "sName").AsText(), "Top Level Name");
    // Without a Highlights section its columns keep their values.
    Fill(EditedText(stock, "\"Highlights\"", "\"HighlightsGone\""));
    EXPECT_DOUBLE_EQ(Cell("HistStats", "Highlights_MarketCapitalization").AsDouble(), 3019131338752.0);
    EXPECT_EQ(Cell("HistStats", "Highlights_PEGRatio").AsDouble(), 0.0);
}

TEST_F(EODHDProfileFillsTest, BondFundAndCryptoDocumentsFillTheirOwnColumns) {
    Fill(ReadFixture("fundamentals_bond.json"), L"BOND.BOND");
    Fill(ReadFixture("fundamentals_etf.json"), L"FUND.US");
    Fill(ReadFixture("fundamentals_crypto.json"), L"BTC-USD.CC");
    ParsedAnswer bond(ReadFixture("fundamentals_bond.json"));
    ASSERT_TRUE(bond.document.HasMember("Coupon"));
    EXPECT_GT(Cell("HistStats", "Coupon", "BOND.BOND").AsDouble(), 0.0);
    // A bond document without Coupon keeps the stored coupon.
    const double coupon = Cell("HistStats", "Coupon", "BOND.BOND").AsDouble();
    Fill(EditedText(ReadFixture("fundamentals_bond.json"), "\"Coupon\"", "\"CouponGone\""), L"BOND.BOND");
    EXPECT_EQ(Cell("HistStats", "Coupon", "BOND.BOND").AsDouble(), coupon);
    EXPECT_GT(Cell("HistStats", "CryptoStats_CirculatingSupply", "BTC-USD.CC").AsDouble(), 0.0);
    EXPECT_NE(Cell("Summary", "sName", "FUND.US").AsText(), "");

    // A fund carrying both sections: the mutual-fund values come last and win.
    Fill(R"({"ETF_Data": {"Yield": 1.5, "NetExpenseRatio": 0.2, "Inception_Date": "2001-01-02"},
             "MutualFund_Data": {"Yield": 2.5, "Expense_Ratio": 0.3, "Inception_Date": "2002-01-02"}})",
         L"MIX.US");
    EXPECT_EQ(Cell("HistStats", "Yield", "MIX.US").AsDouble(), 2.5);
    EXPECT_EQ(Cell("HistStats", "Expense_Ratio", "MIX.US").AsDouble(), 0.3);
    EXPECT_EQ(Cell("HistStats", "Inception_Date", "MIX.US").AsInt64(), 37258);  // 2002-01-02
}

}  // namespace
