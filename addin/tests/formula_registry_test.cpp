// The formula registry built from the formula table: sizes by list and category, the members a
// row expands into, type texts, argument texts and helps, and the checks registration makes.

#include "addin/formula_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "addin/addin_state.h"
#include "addin/formula_registration.h"
#include "addin/formula_table.h"
#include "platform/excel/excel_host.h"

namespace {

class FormulaRegistryTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { registry_ = std::make_unique<FormulaRegistry>(); }
    static void TearDownTestSuite() { registry_.reset(); }

    static const CjovExcelFormula* Find(const FormulaList& list, const char* name) {
        for (const auto& record : list)
            if (std::strcmp(record->functionText, name) == 0) return record.get();
        return nullptr;
    }
    static std::vector<const FormulaList*> Lists() {
        return {&registry_->generalList,  &registry_->historicList, &registry_->indicatorList,
                &registry_->intradayList, &registry_->rangeList,    &registry_->markedList,
                &registry_->positionList};
    }

    static std::unique_ptr<FormulaRegistry> registry_;
};

std::unique_ptr<FormulaRegistry> FormulaRegistryTest::registry_;

TEST_F(FormulaRegistryTest, TableRowsExpandIntoTheRegisteredFormulas) {
    EXPECT_EQ(FormulaTableRows().size(), 1807u);
    EXPECT_EQ(registry_->generalList.size(), 265u);
    EXPECT_EQ(registry_->historicList.size(), 1575u);
    EXPECT_EQ(registry_->indicatorList.size(), 560u);
    EXPECT_EQ(registry_->intradayList.size(), 26u);
    EXPECT_EQ(registry_->rangeList.size(), 114u);
    EXPECT_EQ(registry_->markedList.size(), 3u);
    EXPECT_EQ(registry_->positionList.size(), 20u);

    std::map<std::string, int> categories;
    std::set<std::string> names;
    std::set<int> ids;
    int total = 0;
    for (const FormulaList* list : Lists())
        for (const auto& r : *list) {
            ++total;
            ++categories[r->category];
            names.insert(r->functionText);
            ids.insert(r->id);
        }
    EXPECT_EQ(total, 2563);
    EXPECT_EQ(names.size(), 2563u) << "two formulas share a name";
    EXPECT_EQ(ids.size(), 2563u) << "two formulas share an id";
    std::map<std::string, int> expected{{"JOV", 265},
                                        {"JOV2 Portfolio", 20},
                                        {"JOV Intraday", 127},
                                        {"JOV Historic (Intraday)", 123},
                                        {"JOV Historic (Daily)", 1353},
                                        {"JOV Historic (Weekly)", 111},
                                        {"JOV Historic (Monthly)", 111},
                                        {"JOV Historic Range (Daily)", 30},
                                        {"JOV Historic Range (Weekly)", 28},
                                        {"JOV Historic Range (Monthly)", 28},
                                        {"JOV Historic Range (Intraday)", 28},
                                        {"JOV X Historic (Daily)", 113},
                                        {"JOV X Historic (Weekly)", 113},
                                        {"JOV X Historic (Monthly)", 113}};
    EXPECT_EQ(categories, expected);
}

TEST_F(FormulaRegistryTest, HistoricRowsMakeDailyWeeklyAndMonthlyMembers) {
    struct Member {
        const char* name;
        int id;
        const char* category;
    } members[] = {{"jovhClose", 10000, "JOV Historic (Daily)"},
                   {"jovhwClose", 20000, "JOV Historic (Weekly)"},
                   {"jovhmClose", 30000, "JOV Historic (Monthly)"}};
    for (const Member& m : members) {
        const CjovExcelFormula* r = Find(registry_->historicList, m.name);
        ASSERT_NE(r, nullptr) << m.name;
        EXPECT_EQ(r->id, m.id);
        EXPECT_STREQ(r->category, m.category);
        EXPECT_STREQ(r->typeText, "RCBC#");
        EXPECT_STREQ(r->typeText12, "UCBC#");
        EXPECT_STREQ(r->argumentText, "Symbol,Period Reference, Source");
        EXPECT_STREQ(r->argumentHelp[1],
                     "Enter the period reference (either -x trading period reference or actual date).");
        EXPECT_STREQ(r->procedure, m.name);
        EXPECT_EQ(std::string(r->procedure12), std::string("X12") + m.name);
        EXPECT_EQ(r->macroType, 1);
        EXPECT_EQ(r->registerId, 0.0);
    }
}

TEST_F(FormulaRegistryTest, IndicatorRowsMakeFiveMembers) {
    const CjovExcelFormula* daily = Find(registry_->indicatorList, "jovxhRSI");
    const CjovExcelFormula* intraday = Find(registry_->indicatorList, "jovxiRSI");
    const CjovExcelFormula* historicIntraday = Find(registry_->indicatorList, "jovxhiRSI");
    ASSERT_TRUE(daily && intraday && historicIntraday);
    EXPECT_EQ(Find(registry_->indicatorList, "jovxhwRSI")->id, 50003);
    EXPECT_EQ(Find(registry_->indicatorList, "jovxhmRSI")->id, 60003);
    EXPECT_EQ(daily->id, 40003);
    EXPECT_STREQ(daily->argumentHelp[2],
                 "Enter the number of periods used for the basis of the calculation. (often 14).");
    EXPECT_EQ(intraday->id, 6064);
    EXPECT_STREQ(intraday->typeText, "RCBBC#");
    EXPECT_STREQ(intraday->argumentHelp[1], registry_->Help(FormulaRegistry::kTimeSequenceHelp));
    EXPECT_STREQ(intraday->category, "JOV Intraday");
    EXPECT_EQ(historicIntraday->id, 90064);
    EXPECT_STREQ(historicIntraday->typeText, "RCBBBBBC#");
    EXPECT_EQ(historicIntraday->argumentCount, 7);
    EXPECT_STREQ(historicIntraday->argumentText,
                 "Symbol, Date Reference, Time Reference, Interval, Option, No of Periods, Source");
    // An eight-argument indicator carries all its helps.
    const CjovExcelFormula* macd2 = Find(registry_->indicatorList, "jovxhMACD2");
    ASSERT_NE(macd2, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_NE(macd2->argumentHelp[i][0], '\0') << i;
    EXPECT_STREQ(macd2->argumentHelp[7], registry_->Help(FormulaRegistry::kSourceHelp));
    // The row with X goes to the marked list.
    for (const char* name : {"jovxhiitmSQN", "jovxhwiitmSQN", "jovxhmiitmSQN"})
        EXPECT_NE(Find(registry_->markedList, name), nullptr) << name;
}

TEST_F(FormulaRegistryTest, RangeRowsMakeAnIntradayMember) {
    for (const char* name : {"jovrhHighestClose", "jovrhwHighestClose", "jovrhmHighestClose"})
        EXPECT_NE(Find(registry_->rangeList, name), nullptr) << name;
    const CjovExcelFormula* intraday = Find(registry_->rangeList, "jovrhiHighestClose");
    ASSERT_NE(intraday, nullptr);
    EXPECT_EQ(intraday->id, 80008);
    EXPECT_EQ(intraday->argumentCount, 8);
    EXPECT_STREQ(intraday->typeText, "RCBBBBBBC#");
    EXPECT_STREQ(intraday->category, "JOV Historic Range (Intraday)");
    EXPECT_NE(std::strstr(intraday->helpTopic, "!2"), nullptr);
    EXPECT_NE(Find(registry_->rangeList, "jovrhTotalDividends"), nullptr);
    EXPECT_EQ(Find(registry_->rangeList, "jovrhwTotalDividends"), nullptr);
}

TEST_F(FormulaRegistryTest, TypeTextPrefixesAndWrapperLetters) {
    const CjovExcelFormula* total = Find(registry_->positionList, "jovpTotalPositions");
    EXPECT_STREQ(total->typeText, "R#");
    EXPECT_STREQ(total->typeText12, "U#");
    EXPECT_STREQ(total->argumentText, "");
    const CjovExcelFormula* byTotal = Find(registry_->positionList, "jovpSourceFromTotalPositions");
    EXPECT_STREQ(byTotal->typeText, "RB#");
    EXPECT_STREQ(byTotal->typeText12, "UB#");
    const CjovExcelFormula* fx = Find(registry_->generalList, "jovFx");
    EXPECT_STREQ(fx->typeText, "RCCCRRRRBBBBB#");
    EXPECT_STREQ(fx->typeText12, "UCCCUUUUBBBBB#");
    EXPECT_NE(std::strstr(fx->helpTopic, "general"), nullptr);
    EXPECT_STREQ(Find(registry_->generalList, "jov2ReverseString")->typeText, "RC#");
    EXPECT_STREQ(Find(registry_->generalList, "jovTrace")->typeText, "RB#");
}

TEST_F(FormulaRegistryTest, SupportedSourcesLine) {
    auto tail = [](const char* name, const FormulaList& list) {
        const char* description = Find(list, name)->description;
        const char* line = std::strstr(description, "\nSupported Sources: ");
        return line ? std::string(line) : std::string("<none>");
    };
    EXPECT_EQ(tail("jovPrice", registry_->generalList), "\nSupported Sources:  All");
    EXPECT_EQ(tail("jovBid2", registry_->generalList), "\nSupported Sources:  IQFeed IB Schwab Tradier");
    EXPECT_EQ(tail("jov52WeekChange", registry_->generalList), "\nSupported Sources: ");
    EXPECT_EQ(tail("jovAAII", registry_->generalList), "\nSupported Sources: AAII Stock Investor Pro");
    EXPECT_EQ(std::string(Find(registry_->generalList, "jovPrice2")->description),
              "The last trade price with formatting options.\nSupported Sources:  All");
}

TEST_F(FormulaRegistryTest, PeriodNames) {
    char out[48];
    struct Case {
        const char* name;
        const char* letters;
        const char* member;
    } cases[] = {{"jovhClose", "w", "jovhwClose"}, {"jovrhStdDev", "m", "jovrhmStdDev"},
                 {"jovxhRSI", "m", "jovxhmRSI"},   {"jovxhRSI", "i", "jovxiRSI"},
                 {"jovxhRSI", "H", "jovxhiRSI"},   {"jovPrice", "w", "jovPrice"}};
    for (const Case& c : cases) {
        MakePeriodName(c.name, c.letters, out, sizeof out);
        EXPECT_STREQ(out, c.member);
    }
}

// CheckTypeText shows its alerts through the host.
class CheckTypeTextTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        SetExcel12EntryPt(jov::excel::ExcelHost::Excel12EntryPoint());
        excel12Mode = GetParam();
    }
    void TearDown() override { excel12Mode = false; }
    jov::excel::ExcelHost host_;
};

TEST_P(CheckTypeTextTest, ArgumentLettersAgreeWithArgumentNames) {
    EXPECT_TRUE(CheckTypeText("f", "R#", ""));
    EXPECT_TRUE(CheckTypeText("f", "RCBC#", "Symbol,Period Reference, Source"));
    EXPECT_TRUE(CheckTypeText("f", "RB#", ""));  // one unnamed argument
    EXPECT_TRUE(host_.Alerts().empty());
    EXPECT_FALSE(CheckTypeText("jovX", "R#", "Source"));
    ASSERT_EQ(host_.Alerts().size(), 1u);
    EXPECT_EQ(host_.Alerts()[0].text, "Register function args invalid: jovX");
    EXPECT_EQ(host_.Alerts()[0].type, 3);
    EXPECT_FALSE(CheckTypeText("jovY", "ZC#", "Symbol"));
    EXPECT_EQ(host_.Alerts().back().text, "jovY: Arg type contains invalid character: Z");
}

TEST_P(CheckTypeTextTest, Excel12CodesInTheOlderMode) {
    bool accepted = CheckTypeText("f", "UCU#", "a,b");
    EXPECT_EQ(accepted, excel12Mode);
    EXPECT_TRUE(host_.Alerts().empty());  // the older mode stops silently on a code it does not know
}

TEST_P(CheckTypeTextTest, EveryFormulaOfTheTablePasses) {
    FormulaRegistry registry;
    for (const FormulaList* list :
         {&registry.generalList, &registry.historicList, &registry.indicatorList, &registry.intradayList,
          &registry.rangeList, &registry.markedList, &registry.positionList})
        for (const auto& r : *list)
            EXPECT_TRUE(
                CheckTypeText(r->functionText, excel12Mode ? r->typeText12 : r->typeText, r->argumentText))
                << r->functionText;
}

INSTANTIATE_TEST_SUITE_P(BothForms, CheckTypeTextTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Excel12" : "Older"; });

}  // namespace
