// The small services of the quote layer: symbol forms, issue-type names and the intraday download
// export.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/intraday_download.h"
#include "engine/quotes/issue_type_names.h"
#include "engine/quotes/quote_stream.h"
#include "engine/quotes/symbol_forms.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/message_box.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::CFakeQuoteSettings;
using jov::test::CMemoryRequest;

TEST(SymbolFormsTest, EodhdFormAndSchwabKinds) {
    EXPECT_EQ(AddUSExchangeSuffix(L"AAPL"), L"AAPL.US");
    EXPECT_EQ(AddUSExchangeSuffix(L"BRK.B"), L"BRK.B");
    EXPECT_EQ(AddUSExchangeSuffix(L""), L"");
    EXPECT_EQ(ClassifySymbolType(L"AAPL  240119C00150000"), kSymbolKindOption);
    EXPECT_EQ(ClassifySymbolType(L"AAPL  240119X00150000"), kSymbolKindEquity);
    EXPECT_EQ(ClassifySymbolType(L"/ES"), kSymbolKindFuture);
    EXPECT_EQ(ClassifySymbolType(L"/ESZ24C5000"), kSymbolKindFutureOption);
    EXPECT_EQ(ClassifySymbolType(L"./OZCZ24"), kSymbolKindFutureOption);
    EXPECT_EQ(ClassifySymbolType(L"EUR/USD"), kSymbolKindForex);
    EXPECT_EQ(ClassifySymbolType(L"BAC/PRB"), kSymbolKindEquity);
    EXPECT_EQ(ClassifySymbolType(L""), kSymbolKindEquity);
}

TEST(IssueTypeNamesTest, CodesAreComparedWhole) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"et", L"ETF"}, {L"ETF", L""}, {L"cs", L"Common Stock"},        {L"temp", L"Temporary"},
        {L"te", L""},    {L"", L""},    {L"lp", L"Limited Partnership"},
    };
    for (auto [code, expected] : cases) {
        CString name = L"stale";
        GetIssueTypeName(code, name);
        EXPECT_EQ(name, expected) << CString(code).ToUtf8();
    }
}

class DownloadExportTest : public ::testing::Test {
  protected:
    DownloadExportTest() {
        download.outputPrefix = CString(jov::test::TestHome().string()) + L"/";
        download.complete = true;
        for (int i = 0; i < 3; ++i) {
            CIntradayDownloadRow row;
            row.dateTime = 45366.5 + i / 1440.0;  // 15 March 2024, 12:00 and on
            row.open = 10 + i;
            row.high = 11.5 + i;
            row.low = 9.25;
            row.close = 10.5;
            row.volume = 1000 * (i + 1);
            row.periodVolume = 100;
            row.price = 20.125;
            row.size = 300;
            row.bid = 20;
            row.ask = 20.25;
            row.tickId = 77 + i;
            download.rows.push_back(row);
        }
    }

    std::vector<std::string> Lines(const CString& path) {
        std::ifstream in(std::filesystem::path(path.ToUtf8()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    CIntradayDownload download;
};

TEST_F(DownloadExportTest, BarsAndTicksWithTheirHeaders) {
    download.symbol = L" ES:GLOBEX/1 ";
    download.interval = 5;
    EXPECT_EQ(DownloadCsvPath(download), download.outputPrefix + L"ES_GLOBEX-1.csv");
    ASSERT_TRUE(ExportDownloadCsv(download));
    std::vector<std::string> bars = Lines(DownloadCsvPath(download));
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0], "Date, Time, Open, High, Low, Close, Volume");
    EXPECT_EQ(std::count(bars[1].begin(), bars[1].end(), ','), 6) << bars[1];
    EXPECT_NE(bars[1].find(", 10, 11.5, 9.25, 10.5, 1000"), std::string::npos) << bars[1];

    download.interval = 0;
    download.forward = false;
    ASSERT_TRUE(ExportDownloadCsv(download));
    std::vector<std::string> ticks = Lines(DownloadCsvPath(download));
    ASSERT_EQ(ticks.size(), 4u) << "the file is replaced";
    EXPECT_EQ(ticks[0], "Date, Time, Price, Size, Volume, Bid, Ask, Tick ID");
    EXPECT_EQ(std::count(ticks[1].begin(), ticks[1].end(), ','), 7) << ticks[1];
    EXPECT_NE(ticks[1].find(", 20.125, 300, 3000, 20, 20.25, 79"), std::string::npos)
        << "last row first: " << ticks[1];
}

TEST_F(DownloadExportTest, IncompleteDownloadsAndUnopenableFiles) {
    download.symbol = L"MSFT";
    download.complete = false;
    EXPECT_FALSE(ExportDownloadCsv(download));
    EXPECT_FALSE(std::filesystem::exists(DownloadCsvPath(download).ToUtf8()));

    std::vector<jov::MessageBoxRequest> boxes;
    auto previous = jov::SetMessageBoxHandler([&boxes](const jov::MessageBoxRequest& box) {
        boxes.push_back(box);
        return IDOK;
    });
    download.complete = true;
    download.outputPrefix += L"missing/folder/";
    EXPECT_FALSE(ExportDownloadCsv(download));
    jov::SetMessageBoxHandler(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              CString(L"JOV: ") + DownloadCsvPath(download) + L"  An OS File Error Occured, Cannot Open");
    EXPECT_NE(boxes[0].type & MB_SYSTEMMODAL, 0u);
}

TEST_F(DownloadExportTest, GridRowsFollowTheDownloadOrder) {
    struct Item {
        double value = 0;
        void SetValue(double v) { value = v; }
    };
    struct Row {
        std::vector<Item> items;
        Item* GetItem(int i) { return &items.at(static_cast<size_t>(i)); }
    };
    struct Grid {
        std::vector<std::unique_ptr<Row>> rows;
        int GetColumnCount() const { return 9; }
        Row* CreateRow(int columns) {
            auto* row = new Row;
            row->items.resize(static_cast<size_t>(columns));
            return row;
        }
        void AddRow(Row* row) { rows.emplace_back(row); }
    } grid;
    download.interval = 0;
    download.forward = false;
    FillDownloadGrid(download, grid);
    ASSERT_EQ(grid.rows.size(), 3u);
    EXPECT_EQ(grid.rows[0]->items[0].value, download.rows[2].dateTime);
    EXPECT_EQ(grid.rows[0]->items[1].value, download.rows[2].dateTime);
    EXPECT_EQ(grid.rows[0]->items[7].value, 79);
    EXPECT_EQ(grid.rows[0]->items[8].value, 0) << "items past the eighth stay as made";
}

}  // namespace
