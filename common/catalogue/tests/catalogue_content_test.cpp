// The built-in content: every block holds the entries its table gives, at the positions and in
// the order given, with the texts and formats exactly as written (odd spellings included).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"

namespace {

std::wstring Text(LPCWSTR text) { return text; }

class CatalogueContentTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        catalog_ = new CFieldCatalog;
        for (int p = 0; p < catalog_->GetPlainEntryCount(); ++p) position_[catalog_->GetPlainEntry(p).id] = p;
    }
    static void TearDownTestSuite() {
        delete catalog_;
        catalog_ = nullptr;
        position_.clear();
    }
    static const CFieldCatalog& Catalog() { return *catalog_; }
    // The catalogue position of a plain entry, found by walking the entries (not by the id index).
    static int Position(LONG id) {
        auto found = position_.find(id);
        return found == position_.end() ? -1 : found->second;
    }

  private:
    static CFieldCatalog* catalog_;
    static std::map<LONG, int> position_;
};

CFieldCatalog* CatalogueContentTest::catalog_ = nullptr;
std::map<LONG, int> CatalogueContentTest::position_;

using Holds = std::function<bool(const CFx&)>;

Holds Category(const wchar_t* category) {
    return [category](const CFx& fx) { return Text(fx.category) == category; };
}

Holds Ids(std::vector<std::pair<LONG, LONG>> ranges, const wchar_t* category = L"HD") {
    return [ranges, category](const CFx& fx) {
        if (Text(fx.category) != category) return false;
        for (auto [first, last] : ranges) {
            if (fx.id >= first && fx.id <= last) return true;
        }
        return false;
    };
}

TEST_F(CatalogueContentTest, EveryBlockHoldsTheCountOfItsTable) {
    // clang-format off
    struct Block {
        const char* what;
        Holds holds;
        int count;
    } blocks[] = {
        {"quote fields and utility formulas", Category(L"D"), 286},
        {"portfolio columns", Category(L"X"), 38},
        {"intraday fields", Category(L"I"), 19},
        {"intraday history", Category(L"HI"), 8},
        {"intraday indicators", Category(L"IR"), 103},
        {"indicators over intraday history", Category(L"HIR"), 103},
        {"historical series, daily", Ids({{10000, 19999}, {60012, 60012}, {60109, 60109}}), 141},
        {"historical series, weekly", Category(L"HW"), 107},
        {"historical series, monthly", Category(L"HM"), 107},
        {"indicators over daily history", Category(L"HDR"), 104},
        {"indicators over weekly history", Category(L"HWR"), 104},
        {"indicators over monthly history", Category(L"HMR"), 104},
        {"dividends", Ids({{70000, 70010}}), 11},
        {"splits", Ids({{70100, 70106}}), 6},
        {"quarterly earnings", Ids({{70200, 70216}}), 17},
        {"yearly earnings", Ids({{71200, 71214}}), 15},
        {"earnings trend", Ids({{71220, 71245}}), 26},
        {"estimates", Ids({{72100, 72122}}), 23},
        {"analyst ratings", Ids({{72200, 72207}}), 8},
        {"insider transactions", Ids({{72000, 72014}}), 15},
        {"option expiry dates", Ids({{70020, 70024}, {70074, 70079}, {70096, 70099}, {70170, 70171}}), 17},
        {"strikes of an expiry date", Ids({{70070, 70072}}), 3},
        {"option contracts", Ids({{70025, 70069}, {70073, 70073}, {70080, 70095}}), 62},
        {"balance sheet, quarterly", Ids({{70400, 70499}}), 82},
        {"balance sheet, yearly", Ids({{71400, 71499}}), 82},
        {"income statement, quarterly", Ids({{70500, 70599}}), 54},
        {"income statement, yearly", Ids({{71500, 71599}}), 54},
        {"cash flow, quarterly", Ids({{70600, 70699}}), 53},
        {"cash flow, yearly", Ids({{71600, 71699}}), 53},
        {"key metrics, quarterly", Ids({{100000, 100499}}), 61},
        {"key metrics, yearly", Ids({{200000, 200499}}), 61},
        {"ratios, quarterly", Ids({{100500, 100999}}), 58},
        {"ratios, yearly", Ids({{200500, 200999}}), 58},
        {"income statement growth, quarterly", Ids({{101000, 101499}}), 30},
        {"income statement growth, yearly", Ids({{201000, 201499}}), 30},
        {"balance sheet growth, quarterly", Ids({{101500, 101999}}), 43},
        {"balance sheet growth, yearly", Ids({{201500, 201999}}), 43},
        {"cash flow growth, quarterly", Ids({{102000, 102499}}), 34},
        {"cash flow growth, yearly", Ids({{202000, 202499}}), 34},
        {"financial growth, quarterly", Ids({{102500, 102999}}), 38},
        {"financial growth, yearly", Ids({{202500, 202999}}), 38},
        {"profile texts", Ids({{70702, 70709}}), 8},
        {"trading statistics and returns", Ids({{70710, 70736}}), 27},
        {"next events and price targets", Ids({{70737, 70765}}), 29},
        {"identifiers, classification, address", Ids({{70766, 70790}}), 25},
        {"highlights", Ids({{70791, 70811}}), 21},
        {"analyst consensus", Ids({{70812, 70818}}), 7},
        {"valuation, short interest, index membership", Ids({{70819, 70838}}), 19},
        {"crypto assets", Ids({{70839, 70845}}), 7},
        {"further identifiers", Ids({{70846, 70852}}), 7},
        {"funds", Ids({{70853, 70874}}), 22},
        {"fund and bond descriptors", Ids({{70875, 70895}}), 21},
        {"averaged price targets", Ids({{70896, 70904}}), 9},
    };
    // clang-format on
    std::vector<int> blocksOf(Catalog().GetPlainEntryCount(), 0);
    for (const Block& block : blocks) {
        int count = 0;
        for (int p = 0; p < Catalog().GetPlainEntryCount(); ++p) {
            if (block.holds(Catalog().GetPlainEntry(p))) {
                ++count;
                ++blocksOf[p];
            }
        }
        EXPECT_EQ(count, block.count) << block.what;
    }
    // The blocks cover the catalogue, each entry once.
    for (int p = 0; p < Catalog().GetPlainEntryCount(); ++p) {
        EXPECT_EQ(blocksOf[p], 1) << "id " << Catalog().GetPlainEntry(p).id;
    }
}

TEST_F(CatalogueContentTest, EntriesStandAtThePositionsTheirTablesGive) {
    // clang-format off
    struct Run {
        int first, last;
        LONG firstId, lastId;
        const wchar_t* category;
    } runs[] = {
        {0, 7, 371, 112, L"D"},         {8, 9, 1000, 1001, L"X"},        {10, 10, 113, 113, L"D"},
        {11, 37, 1002, 1027, L"X"},     {38, 71, 107, 135, L"D"},        {72, 73, 1022, 1023, L"X"},
        {74, 152, 114, 377, L"D"},      {153, 154, 1029, 1030, L"X"},    {155, 173, 198, 341, L"D"},
        {920, 928, 70000, 70010, L"HD"}, {929, 932, 70100, 70104, L"HD"}, {933, 947, 70200, 70216, L"HD"},
        {948, 960, 71200, 71211, L"HD"}, {1034, 1036, 214, 216, L"D"},   {1038, 1041, 218, 222, L"D"},
        {1102, 1104, 223, 225, L"D"},   {1126, 1157, 226, 355, L"D"},    {1161, 1194, 236, 269, L"D"},
        {1195, 1332, 70427, 71618, L"HD"}, {1333, 1396, 70702, 70765, L"HD"}, {1397, 1403, 70839, 70845, L"HD"},
        {1404, 1425, 70853, 70874, L"HD"}, {1426, 1454, 270, 298, L"D"},   {1455, 1479, 71220, 71244, L"HD"},
        {1480, 1484, 70213, 71214, L"HD"}, {1485, 1507, 72100, 72122, L"HD"}, {1508, 1515, 72200, 72207, L"HD"},
        {1516, 2043, 100000, 202537, L"HD"}, {2044, 2283, 70430, 71554, L"HD"}, {2284, 2335, 70766, 70789, L"HD"},
        {2336, 2357, 70790, 70811, L"HD"}, {2358, 2361, 70007, 70106, L"HD"}, {2362, 2377, 70812, 70904, L"HD"},
        {2379, 2393, 72000, 72014, L"HD"}, {2394, 2414, 70020, 70072, L"HD"}, {2415, 2433, 70819, 70838, L"HD"},
        {2434, 2494, 70025, 70091, L"HD"}, {2495, 2524, 299, 137, L"D"},   {2525, 2534, 1000000, 1000006, L"D"},
    };
    // clang-format on
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message() << "positions " << run.first << "-" << run.last);
        EXPECT_EQ(Catalog().GetPlainEntry(run.first).id, run.firstId);
        EXPECT_EQ(Catalog().GetPlainEntry(run.last).id, run.lastId);
        for (int p = run.first; p <= run.last; ++p) {
            EXPECT_EQ(Text(Catalog().GetPlainEntry(p).category), run.category) << "position " << p;
        }
    }
    // Orders within runs that differ from id order.
    const LONG dividends[] = {70000, 70001, 70006, 70005, 70002, 70009, 70003, 70004, 70010};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(Position(dividends[k]), 920 + k);
    const LONG start[] = {371, 372, 373, 374, 375, 376, 100, 112, 1000, 1001, 113, 1002};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(Position(start[k]), k);
    EXPECT_EQ(Position(1020), Position(1019) - 1);
    EXPECT_EQ(Position(1045), Position(1044) - 1);
    // The statements: the yearly balance sheet's later items before its earlier ones, and the cash
    // flow's navigation entries apart, after the yearly entries up to 71658.
    EXPECT_EQ(Position(70430), 2044);
    EXPECT_EQ(Position(71430), Position(71488) + 1);
    EXPECT_EQ(Position(70627), Position(71658) + 1);
    EXPECT_LT(Position(71468), Position(71430));
    // The metric runs: each block's quarterly run, then its yearly run.
    EXPECT_EQ(Position(100060), 1576);
    EXPECT_EQ(Position(200000), 1577);
    EXPECT_EQ(Position(100500), 1638);
}

TEST_F(CatalogueContentTest, BlocksWithoutGivenPositionsKeepTheirOrder) {
    // The intraday fields, then the indicators over intraday history, then 33 intraday indicators.
    const LONG intraday[] = {5019, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009,
                             5015, 5018, 5017, 5016, 5010, 5011, 5012, 5013, 5014};
    int p = Position(5019);
    for (LONG id : intraday) EXPECT_EQ(Catalog().GetPlainEntry(p++).id, id);
    EXPECT_EQ(Catalog().GetPlainEntry(p).id, 90001);
    EXPECT_EQ(Catalog().GetPlainEntry(p + 102).id, 90143);
    for (int k = 0; k < 103; ++k) EXPECT_EQ(Text(Catalog().GetPlainEntry(p + k).category), L"HIR");
    const LONG firstIndicators[] = {6000, 6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009, 6010,
                                    6020, 6030, 6040, 6050, 6127, 6128, 6129, 6130, 6131, 6144, 6145,
                                    6146, 6051, 6135, 6091, 6093, 6092, 6143, 6087, 6088, 6089, 6090};
    p += 103;
    for (LONG id : firstIndicators) EXPECT_EQ(Catalog().GetPlainEntry(p++).id, id);
    // The rest of the intraday indicators keep their order, spread among other blocks.
    const LONG laterIndicators[] = {6072, 6073, 6074, 6066, 6067, 6068, 6119, 6120, 6121, 6137, 6138, 6139,
                                    6140, 6141, 6142, 6126, 6069, 6070, 6071, 6109, 6110, 6111, 6112, 6136,
                                    6052, 6053, 6054, 6055, 6056, 6057, 6058, 6059, 6060, 6082, 6083, 6084,
                                    6085, 6086, 6065, 6075, 6076, 6077, 6078, 6079, 6080, 6081, 6096, 6094,
                                    6095, 6134, 6132, 6133, 6117, 6097, 6098, 6099, 6100, 6118, 6101, 6103,
                                    6102, 6107, 6116, 6108, 6104, 6105, 6106, 6113, 6114, 6115};
    for (size_t k = 1; k < std::size(laterIndicators); ++k) {
        EXPECT_LT(Position(laterIndicators[k - 1]), Position(laterIndicators[k])) << laterIndicators[k];
    }
    EXPECT_GT(Position(laterIndicators[0]), p - 1);

    // The intraday history run between the daily and the weekly close.
    EXPECT_EQ(Position(80000), Position(10000) + 1);
    const LONG intradayHistory[] = {80000, 80001, 80002, 80003, 80004, 80005, 80031, 80006, 20000, 30000};
    for (size_t k = 0; k < std::size(intradayHistory); ++k) {
        EXPECT_EQ(Position(intradayHistory[k]), Position(80000) + static_cast<int>(k));
    }
    // The portfolio columns that stand among the history entries.
    EXPECT_EQ(Position(1031), Position(60059) + 1);
    EXPECT_EQ(Position(1032), Position(60059) + 2);
    EXPECT_EQ(Position(1033), Position(10084) + 1);
    EXPECT_EQ(Position(1040), Position(10084) + 2);
    EXPECT_EQ(Position(1043), Position(60074) + 1);
}

TEST_F(CatalogueContentTest, PeriodTwinsFollowTheirDailyEntry) {
    // Rows whose daily entries come first, then the weekly ones, then the monthly ones.
    const std::vector<std::vector<LONG>> groups = {{10163, 10164, 10165},
                                                   {10170, 10171},
                                                   {10066, 10067, 10068, 10069, 10070},
                                                   {10102, 10100, 10101},
                                                   {10103, 10104},
                                                   {10108, 10109, 10110},
                                                   {40103, 40104, 40105},
                                                   {40106, 40107, 40108},
                                                   {40033, 40034, 40035, 40036, 40037},
                                                   {40111, 40112},
                                                   {40093, 40094, 40095, 40096, 40097},
                                                   {40062, 40060, 40061},
                                                   {40100, 40098, 40099},
                                                   {40063, 40064},
                                                   {40068, 40069}};
    std::map<LONG, bool> grouped;
    for (const auto& group : groups) {
        int p = Position(group[0]);
        for (LONG period : {0, 10000, 20000}) {
            for (LONG daily : group) {
                EXPECT_EQ(Position(daily + period), p++) << daily + period;
                grouped[daily] = true;
            }
        }
    }
    int rows = 0;
    for (int p = 0; p < Catalog().GetPlainEntryCount(); ++p) {
        const CFx& fx = Catalog().GetPlainEntry(p);
        std::wstring category = fx.category;
        if (category != L"HW" && category != L"HWR") continue;
        ++rows;
        LONG daily = fx.id - 10000;
        ASSERT_NE(Position(daily), -1) << fx.id;
        ASSERT_NE(Position(fx.id + 10000), -1) << fx.id;
        if (grouped.count(daily) || daily == 10000) continue;
        EXPECT_EQ(Position(fx.id), Position(daily) + 1) << fx.id;
        EXPECT_EQ(Position(fx.id + 10000), Position(fx.id) + 1) << fx.id;
    }
    EXPECT_EQ(rows, 107 + 104);
}

TEST_F(CatalogueContentTest, TextsAndFormatsAreKeptExactlyAsWritten) {
    // clang-format off
    struct Case {
        LONG id;
        int indicatorKind;
        const wchar_t* name;
        const wchar_t* shortLabel;
        const wchar_t* longLabel;
        const wchar_t* category;
        int valueType, valueClass, formatCode, decimals;
    } cases[] = {
        {264, 0, L"jov6MonthChangePercent", L"6 Month\tChange\tPercent", L"6 Month\tChange\tPercent", L"D", 3, 1, 102, 3},
        {263, 0, L"jovYTDChangePercent", L"YTD Change Percent", L"YTD Change Percent", L"D", 3, 1, 102, 3},
        {330, 0, L"jov52WeekLowSplitDivAdj", L"52 Week Low Split / Div Adj)", L"52 Week Low Split / Div Adj)", L"D", 3, 1, 102, 3},
        {175, 0, L"jovCurrentAssets", L"CurrentAssets", L"CurrentAssets", L"D", 3, 1, 102, 3},
        {360, 0, L"jovMarkChange", L"Mark Price Change", L"Mark Pri Change", L"D", 3, 1, 102, 3},
        {196, 0, L"jovOptionCallVolume", L"Option Call Volume", L"Call Volume", L"D", 100, 1, 102, 0},
        {325, 0, L"jovOddlotDelayedPriceTime", L"Oddlot Delayed Price Time", L"Oddlot Delayed Price Time", L"D", 3, 1, 102, 3},
        {270, 0, L"jovCusip", L"Cusip", L"Cusip", L"D", 10, 0, 101, 3},
        {119, 0, L"jovMarketCapMkt", L"M Cap Mkt", L"M Cap Mkt", L"D", 10, 0, 111, -2},
        {228, 0, L"jovMarketCapVal", L"Market Cap Val", L"Market Cap Val", L"D", 100, 1, 102, 0},
        {235, 0, L"jovPriceInBitcoin", L"Price In Bitcoin", L"Price In Bitcoin", L"D", 7, 1, 102, 5},
        {101, 0, L"jovChange", L"Change", L"Change", L"D", 3, 1, 106, 2},
        {148, 0, L"jovPcntOffAveVolume", L"%Off Av Vol", L"% Off Ave Volume", L"D", 3, 1, 112, 3},
        {198, 0, L"jovPseudoHistDate", L"Pseudo Hist Date Time", L"Pseudo Hist Date Time", L"D", 6, 2, 108, -1},
        {106, 0, L"jovTradeTime", L"Trade Time", L"Trade Time", L"D", 5, 2, 109, -1},
        {1000005, 0, L"jov2Format", L"jov2Format", L"jov2Format", L"D", 3, 1, 102, 3},
        {2000001, 0, L"jovFxStatic", L"jovFxStatic", L"jovFxStatic", L"D", 10, 0, 101, -1},
        {136, 0, L"jovAAII", L"jovAAII", L"jovAAII", L"D", 10, 0, 101, -1},
        {1040, 0, L"", L"No Refresh (Sold)", L"Do Note Refresh (Sold)", L"X", 10, 0, 107, -1},
        {1027, 0, L"", L"Short", L"Long / Short", L"X", 10, 0, 107, -1},
        {1029, 0, L"", L"First Added", L"First Added", L"X", 6, 2, 110, -1},
        {1002, 0, L"", L"Purchase Date", L"Purchase Date", L"X", 4, 2, 110, -1},
        {5019, 0, L"jovIntraEarliestPeriod", L"Earliest Period", L"Earliest Period", L"I", 100, 1, 102, 0},
        {5017, 0, L"jovIntraNonQTrades", L"Non Qualified Trades", L"Intra. Non Qual. Trades", L"I", 100, 1, 102, 0},
        {5001, 0, L"jovIntraTime", L"Time", L"Intra. Time", L"I", 5, 2, 104, -1},
        {80006, 0, L"jovhiTime", L"Time", L"Time", L"HI", 4, 2, 116, 0},
        {80031, 0, L"jovhiTimeIndex", L"Index", L"Index", L"HI", 100, 1, 102, 0},
        {6134, 46, L"jovxiKeltnerChannels2Upper", L"Keltner2 Upper", L"Keltner2 Channels Upper", L"IR", 7, 1, 102, 5},
        {90134, 46, L"jovxhiKeltnerChannels2Upper", L"Keltner2 Upper", L"Keltner Channels2 Upper", L"HIR", 7, 1, 102, 5},
        {90133, 46, L"jovxhiKeltnerChannels2Lower", L"Keltner2 Lower", L"Keltner Channels2 Lower", L"HIR", 7, 1, 102, 5},
        {6078, 21, L"jovxiTrixDbMa", L"Trix DbMA", L"Trix DbMA", L"IR", 7, 1, 102, 5},
        {90078, 21, L"jovxhiTrixDbMa", L"Trix DbMA", L"Trix DbMA", L"HIR", 7, 1, 102, 5},
        {6058, 4, L"jovxiAveTrueRange", L"Ave. True Range", L"Ave. True Range SMA", L"IR", 7, 1, 102, 5},
        {6102, 34, L"jovxiMoneyFlowRatio", L"Money FLow Ratio", L"Money FLow Ratio", L"IR", 7, 1, 102, 5},
        {6073, 19, L"jovxiPSARLongShort", L"PSAR L or S", L"PSAR L or S", L"IR", 7, 1, 106, 0},
        {6113, 38, L"jovxiAroonUp", L"Aroon Up", L"Aroon Up", L"IR", 100, 1, 102, 0},
        {20000, 0, L"jovhwClose", L"Close", L"Close", L"HW", 3, 1, 102, 3},
        {30000, 0, L"jovhmClose", L"Close", L"Close", L"HM", 3, 1, 102, 3},
        {30160, 7, L"jovhmCHOP", L"Choppiness Index", L"Choppiness Index", L"HM", 7, 1, 102, 5},
        {20160, 7, L"jovhwChop", L"Choppiness Index", L"Choppiness Index", L"HW", 7, 1, 102, 5},
        {20110, 34, L"jovhwMoneyFlowIndex", L"Money Flow INdex", L"Money Flow Index", L"HW", 7, 1, 102, 5},
        {10026, 0, L"jovhDMpositive", L"DM +", L"DM\t+", L"HD", 3, 1, 102, 3},
        {30026, 0, L"jovhmDMpositive", L"DM +", L"DM +", L"HM", 3, 1, 102, 3},
        {10078, 0, L"jovhUnadjustedClose", L"Unadjusted Close", L"Unadj. Close", L"HD", 3, 1, 102, 3},
        {10146, 0, L"jovhIndexConstituentDateAdded", L"Index Constituent Date Added", L"Index Constituent Date Added", L"HD", 4, 2, 4, 3},
        {10149, 0, L"jovhMemberOfIndexSymbol", L"Member of Index Symbol", L"Member of Index Symbol", L"HD", 10, 0, 101, 3},
        {30023, 0, L"jovhmLastUpdate", L"Last Update", L"Last Update", L"HM", 5, 2, 108, -1},
        {10007, 0, L"jovhChangePercent", L"Change%", L"Change Percent", L"HD", 2, 1, 112, 2},
        {60012, 0, L"jovhSymbolsToProcess", L"Symbols To Process", L"Symbols To Process", L"HD", 100, 1, 102, 0},
        {60109, 0, L"jovhSymbolsToProcess2", L"Symbols To Process2", L"Symbols To Process2", L"HD", 100, 1, 102, 0},
        {40040, 16, L"jovxhiitmSQN", L"DORO SQN", L"DORO SQN", L"HDR", 7, 1, 102, 5},
        {60040, 16, L"jovxhmiitmSQN", L"DORO SQN", L"DORO SQN", L"HMR", 7, 1, 102, 5},
        {40092, 44, L"jovxhChop", L"Choppiness Index", L"Choppiness Index", L"HDR", 7, 1, 102, 5},
        {60014, 7, L"jovxhmMACDTrigger", L"MACDTrigger", L"MACD Trigger", L"HMR", 7, 1, 102, 5},
        {60044, 18, L"jovxhmPPOHistogram", L"PPO Histogram", L"PPO Histogram", L"HMR", 7, 1, 102, 5},
        {50069, 34, L"jovxhwMoneyFlowIndex", L"Money Flow INdex", L"Money Flow Index", L"HWR", 7, 1, 102, 5},
        {50113, 51, L"jovxhwFVEAverage", L"Average FVE", L" Average FVE", L"HWR", 7, 1, 102, 5},
        {40102, 37, L"jovxhFlexAveStddevP", L"Flex StdDev (P)", L"Flex Stddev (P)", L"HDR", 7, 1, 102, 5},
        {40046, 19, L"jovxhPSARLongShort", L"PSAR L or S", L"PSAR L or S", L"HDR", 7, 1, 106, 0},
        {40051, 21, L"jovxhTrixDbMA", L"Trix DbMA", L"Trix DbMA", L"HDR", 7, 1, 102, 5},
        {71202, 0, L"jovhEarningsYEPSActual", L"EPS Actual", L"EPS Actual", L"HD", 3, 1, 102, 3},
        {70069, 0, L"jovhOptionPut_UpdateTime", L"Put Updated At", L"Put Updated At", L"HD", 5, 2, 108, -1},
        {70048, 0, L"jovhOptionUpdateTime", L"Call Updated At", L"Call Updated At", L"HD", 4, 2, 108, 3},
        {70025, 0, L"jovhOptionStrike", L"Strike", L"Strike", L"HD", 2, 1, 102, 2},
        {70095, 0, L"jovhOptionPutExtrinsicValue", L"Put Extrinsic Value", L"Put ExtrinsicValue", L"HD", 3, 1, 102, 3},
        {70073, 0, L"jovhOptionDate", L"Option Date", L"Option Date", L"HD", 4, 2, 110, 3},
        {70074, 0, L"jovhOptionDatePutVolume", L"Put Volume", L"Put Volume", L"HD", 100, 1, 102, 0},
        {72011, 0, L"jovhInsiderTransactionsValidDateOrNext", L"ValidDate Or Next", L"ValidDate Or Next", L"HD", 100, 1, 102, 0},
        {72008, 0, L"jovhInsiderTransactionsPosttransactionAmount", L"Post Transaction Amount", L"Post Transaction Amount", L"HD", 3, 1, 102, 3},
        {72118, 0, L"jovhEstimatesEpsLow", L"Estimated EpsLow", L"Estimated EpsLow", L"HD", 3, 1, 102, 3},
        {72200, 0, L"jovhAnalystRatingsDate", L"Date", L"Analyst Ratings Date", L"HD", 4, 2, 110, 3},
        {71431, 0, L"jovhbsyDeferredLongTermLiabilities", L"Deferred LongTerm Liabilities", L"Deferred LongTerm Liabilites", L"HD", 100, 1, 102, 0},
        {70431, 0, L"jovhbsqDeferredLongTermLiabilities", L"Deferred LongTerm Liabilites", L"Deferred LongTerm Liabilites", L"HD", 100, 1, 102, 0},
        {71532, 0, L"jovhisyDateindex", L"Date Index", L"Date Index", L"HD", 100, 1, 102, 0},
        {70542, 0, L"jovhisqEBITDARatio", L"EBITDA ratio", L"EBITDA ratio", L"HD", 100, 1, 102, 0},
        {71554, 0, L"jovhisyFinalLink", L"FinalLink", L"FinalLink", L"HD", 10, 0, 101, -1},
        {71617, 0, L"jovhcfyFiscalDate", L"Fiscal Date", L"Fiscal Date", L"HD", 4, 2, 110, 0},
        {100020, 0, L"jovhKeyMetricsQEnterpriseValueOverEBITDA", L"Enterprisemetricsqqqqqq Value Over EBITDA", L"Enterprise Value Over EBITDA", L"HD", 3, 1, 102, 3},
        {200020, 0, L"jovhKeyMetricsYEnterpriseValueOverEBITDA", L"Enterprise Value Over EBITDA", L"Enterprise Value Over EBITDA", L"HD", 3, 1, 102, 3},
        {200000, 0, L"jovhKeyMetricsYDate", L"Date", L"Key Metrics Date", L"HD", 4, 2, 110, 3},
        {100059, 0, L"jovhKeyMetricsQDateIndex", L"Date Index", L"Key Metrics Date Index", L"HD", 100, 1, 102, 0},
        {100500, 0, L"jovhRatiosQDate", L"Date", L"Date", L"HD", 4, 2, 110, 3},
        {200015, 0, L"jovhKeyMetricsYPocfratio", L"Pocf Ratio", L"Pocf Ratio", L"HD", 3, 1, 102, 3},
        {202508, 0, L"jovhGrowthFinYEpsdiluted", L"Eps diluted", L"Eps diluted", L"HD", 3, 1, 102, 3},
        {100509, 0, L"jovhRatiosQCashConversionCycle", L"CashC onversion Cycle", L"CashC onversion Cycle", L"HD", 3, 1, 102, 3},
        {202537, 0, L"jovhGrowthFinYValidDateOrNext", L"Valid Date Or Next", L"Valid Date Or Next", L"HD", 100, 1, 102, 0},
        {70744, 0, L"jovhUpcomingEarningsFiscalPeriod", L"Earn. Fiscal Period", L"Upcoming Earnings Fiscal Period", L"HD", 100, 0, 101, 0},
        {70710, 0, L"jovhNoOfEmployees", L"No Of Employees", L"No Of Employees", L"HD", 100, 1, 102, 3},
        {70814, 0, L"jovhAnalystStrongBuy", L"Analyst  Strong Buy", L"Analyst  Strong Buy", L"HD", 100, 1, 102, 0},
        {70746, 0, L"jovhTargetUpdatedDate", L"Target Updated Date", L"Target UpdatedDate", L"HD", 4, 2, 110, 0},
        {70721, 0, L"jovhday50MovingAvg", L"day 50 Moving Avg", L"day 50 Moving Avg", L"HD", 3, 1, 102, 3},
        {70834, 0, L"jovhLastSplitFactor", L"Last Split Factor", L"Last Split Factor", L"HD", 10, 0, 101, 0},
        {70724, 0, L"jovhxDividendRate", L"Dividend Rate", L"Dividend Rate", L"HD", 3, 1, 102, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        const CFx* fx = nullptr;
        for (int p = 0; p < Catalog().GetPlainEntryCount() && !fx; ++p) {
            if (Catalog().GetPlainEntry(p).id == c.id) fx = &Catalog().GetPlainEntry(p);
        }
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->indicatorKind, c.indicatorKind);
        EXPECT_EQ(Text(fx->functionName), c.name);
        EXPECT_EQ(Text(fx->shortLabel), c.shortLabel);
        EXPECT_EQ(Text(fx->longLabel), c.longLabel);
        EXPECT_EQ(Text(fx->category), c.category);
        EXPECT_EQ(fx->displayFormat, c.valueType);
        EXPECT_EQ(fx->valueKind, c.valueClass);
        EXPECT_EQ(fx->gridFormat, c.formatCode);
        EXPECT_EQ(fx->decimals, c.decimals);
    }
}

TEST_F(CatalogueContentTest, IntradayIndicatorsAndTheirHistoryTwinsAgree) {
    int twins = 0;
    for (int p = 0; p < Catalog().GetPlainEntryCount(); ++p) {
        const CFx& ir = Catalog().GetPlainEntry(p);
        if (Text(ir.category) != L"IR") continue;
        const CFx* hir = Catalog().GetFieldDef(ir.id + 84000);
        ASSERT_NE(hir, nullptr) << ir.id;
        ++twins;
        EXPECT_EQ(Text(hir->category), L"HIR");
        EXPECT_EQ(Text(hir->functionName), L"jovxhi" + Text(ir.functionName).substr(5)) << ir.id;
        EXPECT_EQ(hir->indicatorKind, ir.indicatorKind);
        EXPECT_NE(ir.indicatorKind, 0);
        EXPECT_EQ(Text(hir->shortLabel), Text(ir.shortLabel));
        if (ir.id < 6132 || ir.id > 6134) {
            EXPECT_EQ(Text(hir->longLabel), Text(ir.longLabel)) << ir.id;
        }
        EXPECT_EQ(hir->displayFormat, ir.displayFormat);
        EXPECT_EQ(hir->gridFormat, ir.gridFormat);
        EXPECT_EQ(hir->decimals, ir.decimals);
    }
    EXPECT_EQ(twins, 103);
}

}  // namespace
