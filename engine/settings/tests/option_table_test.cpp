#include "engine/settings/option_table.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include "common/settings/lite_option_table.h"
#include "engine/settings/option_ids.h"

namespace jov::options {
namespace {

std::set<std::int32_t> Range(std::int32_t from, std::int32_t to) {
    std::set<std::int32_t> s;
    for (std::int32_t i = from; i <= to; ++i) s.insert(i);
    return s;
}

std::set<std::int32_t> Ids(std::initializer_list<std::pair<std::int32_t, std::int32_t>> ranges) {
    std::set<std::int32_t> s;
    for (auto [from, to] : ranges) s.merge(Range(from, to));
    return s;
}

const LongOptionRow* FindLong(std::int32_t id) {
    for (const auto& row : LongOptions())
        if (row.id == id) return &row;
    return nullptr;
}

const LongOptionRow* FindLong(const std::wstring& name) {
    for (const auto& row : LongOptions())
        if (name == row.valueName) return &row;
    return nullptr;
}

const LiteLongOptionRow* FindLite(const std::wstring& name) {
    for (const auto& row : LiteLongOptions())
        if (row.valueName && name == row.valueName) return &row;
    return nullptr;
}

// The long ids the engine options object answers itself, as its reader lists them (less the
// ids held by the lite part: 87, 88, 223, 331, 332, 379).
TEST(OptionTable, EngineLongIdsAreExactlyTheHeldOnes) {
    std::set<std::int32_t> expected = Ids(
        {{7, 12},    {18, 18},   {21, 21},   {26, 26},   {29, 34},   {36, 39},   {42, 46},   {48, 48},
         {52, 55},   {59, 59},   {62, 62},   {67, 68},   {70, 70},   {72, 73},   {80, 85},   {90, 102},
         {105, 106}, {108, 108}, {111, 111}, {114, 114}, {121, 123}, {125, 126}, {128, 129}, {136, 138},
         {143, 143}, {145, 145}, {148, 164}, {168, 180}, {186, 192}, {195, 201}, {204, 210}, {213, 213},
         {217, 218}, {222, 222}, {226, 227}, {232, 238}, {240, 244}, {246, 248}, {254, 259}, {262, 263},
         {265, 265}, {271, 273}, {276, 276}, {279, 280}, {285, 288}, {290, 290}, {292, 292}, {294, 294},
         {296, 300}, {302, 305}, {308, 309}, {312, 313}, {315, 319}, {321, 328}, {333, 343}, {345, 345},
         {347, 374}, {376, 376}, {381, 381}, {398, 398}, {401, 401}, {404, 404}, {407, 407}, {409, 410},
         {413, 413}, {423, 425}, {427, 427}, {430, 430}, {439, 439}, {463, 463}, {951, 951}, {10001, 10094}});
    for (std::int32_t lite : {87, 88, 223, 331, 332, 379}) expected.erase(lite);
    // 401, 413: both held by the engine; 413 is CALC_CHAIKINPERIODS.
    std::set<std::int32_t> actual;
    for (const auto& row : LongOptions()) EXPECT_TRUE(actual.insert(row.id).second) << "twice: " << row.id;
    for (const auto& row : RuntimeOptions()) EXPECT_TRUE(actual.insert(row.id).second) << "twice: " << row.id;
    std::vector<std::int32_t> missing, extra;
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                        std::back_inserter(missing));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "missing " << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "extra " << ::testing::PrintToString(extra);
}

TEST(OptionTable, EngineTextIdsAreExactlyTheHeldOnes) {
    const std::set<std::int32_t> expected = {13,
                                             14,
                                             15,
                                             16,
                                             17,
                                             19,
                                             22,
                                             23,
                                             35,
                                             49,
                                             50,
                                             51,
                                             56,
                                             57,
                                             63,
                                             64,
                                             65,
                                             66,
                                             78,
                                             79,
                                             89,
                                             103,
                                             104,
                                             112,
                                             113,
                                             131,
                                             134,
                                             135,
                                             142,
                                             144,
                                             181,
                                             182,
                                             193,
                                             194,
                                             203,
                                             211,
                                             249,
                                             260,
                                             261,
                                             267,
                                             268,
                                             284,
                                             289,
                                             293,
                                             301,
                                             306,
                                             307,
                                             314,
                                             344,
                                             375,
                                             380,
                                             399,
                                             400,
                                             402,
                                             405,
                                             415,
                                             419,
                                             420,
                                             426,
                                             431,
                                             433,
                                             435,
                                             ids::kDatabaseKey,
                                             ids::kProfitScoreApiKey,
                                             ids::kETradeConsumerSecret,
                                             ids::kSchwabAppSecret,
                                             ids::kTradierClientSecret,
                                             950,
                                             965,
                                             966,
                                             970,
                                             971,
                                             972,
                                             973,
                                             974,
                                             967,
                                             968,
                                             969,
                                             990,
                                             991,
                                             992,
                                             993,
                                             934,
                                             935,
                                             936,
                                             937,
                                             938,
                                             939,
                                             984,
                                             985,
                                             1101,
                                             1102,
                                             1103,
                                             1104,
                                             1105,
                                             1106,
                                             1107,
                                             1108,
                                             1109,
                                             1110,
                                             1111,
                                             1112,
                                             1113,
                                             1115};
    std::set<std::int32_t> actual;
    for (const auto& row : StringOptions()) EXPECT_TRUE(actual.insert(row.id).second) << row.id;
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(PlainViews().size(), 14u);
}

TEST(OptionTable, EodhdExchangeSwitches) {
    int count = 0;
    for (const auto& row : LongOptions()) {
        if (row.id < 10001 || row.id > 10094) continue;
        ++count;
        EXPECT_EQ(std::wstring(row.valueName).rfind(L"EODHD_EX_", 0), 0u) << row.id;
        EXPECT_EQ(row.defaultValue, row.id == 10001 ? 1 : 0) << row.id;
        EXPECT_EQ(row.rule.Apply(2), 0);
    }
    EXPECT_EQ(count, 94);
    EXPECT_STREQ(FindLong(10001)->valueName, L"EODHD_EX_US");
    EXPECT_STREQ(FindLong(10008)->valueName, L"EODHD_EX_XETRA");
    EXPECT_STREQ(FindLong(10094)->valueName, L"EODHD_EX_XNAI");
}

TEST(OptionTable, StockwatchExchangeLettersFollowTheirIds) {
    EXPECT_STREQ(FindLong(205)->valueName, L"STOCKWATCH_USEEXCHANGE_B");
    EXPECT_STREQ(FindLong(207)->valueName, L"STOCKWATCH_USEEXCHANGE_E");
    EXPECT_STREQ(FindLong(102)->valueName, L"STOCKWATCH_USEEXCHANGE_Z");
}

// A stored value as the load takes it: the rule of the value's row.
TEST(OptionTable, LoadRulesOfTheTable) {
    struct Case {
        const wchar_t* name;
        std::int32_t stored, loaded;
    };
    const Case cases[] = {
        {L"INTRARECORDS", 50, 100},
        {L"INTRARECORDS", 5000, 2000},
        {L"INTRAFREQUENCYSECONDS", 20, 0},
        {L"INTRAFREQUENCYSECONDS", 30, 30},
        {L"IBPORT", 0, 7496},
        {L"IBPORT", 4002, 4002},
        {L"CMCUPDATEFREQUENCY", 300, 300},
        {L"CMCUPDATEFREQUENCY", 600, 480},
        {L"YAHOOUPDATEFREQUENCY", 1, 3},
        {L"EODHD_DEFAULTADJTYPE", 1, 0},
        {L"EODHD_DEFAULTADJTYPE", 3, 3},
        {L"FMP_SUBSCRIPTIONLEVELDETECTED", 0, 0},
        {L"FMP_OPTIMIZESUBSCRIPTIONLEVEL", 0, 1},
        {L"STORERAWHIDATA_IB", 7, 1},
        {L"HQUSEDAYDEFAULT", 7, 0},
        {L"TDASTREAMSPEED", 9, 2},
        {L"CALC_PSAR_ACCELERATION", 0, 1},
        {L"STOCKWATCHRETRIEVESTATUS", 5, 0},
        {L"GRIDLINEINTENSITY", 120, 100},
        {L"HQADXMETHOD", 3, 1},
    };
    for (const auto& c : cases) {
        const LongOptionRow* row = FindLong(c.name);
        ASSERT_NE(row, nullptr) << std::string(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(row->rule.Apply(c.stored), c.loaded) << std::string(c.name, c.name + wcslen(c.name));
    }
    EXPECT_EQ(FindLong(L"INTRARECORDS")->defaultValue, 1000);
    EXPECT_EQ(FindLong(L"IBPORT")->defaultValue, 7496);
}

TEST(OptionTable, LiteLoadRules) {
    struct Case {
        const wchar_t* name;
        std::int32_t stored, loaded;
    };
    const Case cases[] = {
        {L"XLRATE", 0, 10},
        {L"XLUPDATEFREQUENCY", 5000, 999},
        {L"XLUPDATEFREQUENCY", -3, 0},
        {L"XLREFRESHONOPEN", 2, 0},
        {L"ENABLEDAYSOURCE_TIINGO", 5, 1},
        {L"ENABLEHISTORICSOURCE_JOV2", 1, 0},
        {L"CRASHREPORTINGTYPE", 0, 1},
    };
    for (const auto& c : cases) {
        const LiteLongOptionRow* row = FindLite(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->rule.Apply(c.stored), c.loaded);
    }
    EXPECT_EQ(FindLite(L"XLREFRESHONOPEN")->defaultValue, 1);
    EXPECT_EQ(FindLite(L"ENABLEDAYSOURCE_TDASNAP")->defaultValue, 0);
    EXPECT_TRUE(FindLite(L"NDU_DISABLECONNECT")->storedAsText);
}

TEST(OptionTable, DescriptorSettings) {
    EXPECT_EQ(DescriptorDoubles().size(), 26u);
    EXPECT_EQ(DescriptorStrings().size(), 8u);
    EXPECT_EQ(DescriptorLongs().size(), 19u);
    EXPECT_EQ(EngineDescriptorLongs().size(), 6u);
    const auto rsi = std::find_if(DescriptorLongs().begin(), DescriptorLongs().end(),
                                  [](const DescriptorLongRow& r) { return r.id == 58; });
    ASSERT_NE(rsi, DescriptorLongs().end());
    EXPECT_STREQ(rsi->valueName, L"CALC_RSI");
    EXPECT_EQ(rsi->defaultValue, 14);
}

}  // namespace
}  // namespace jov::options
