// The formula request record: layout constructors, normalisation, status texts, date-time
// merging and the number layouts of the function wrappers.

#include "common/addin_seam/formula_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/catalogue/field_catalog.h"

namespace {

CString Text(const RecordText& t) { return t; }

TEST(FormulaRequestTest, DefaultsAreTheRecordsOwn) {
    FormulaRequest r;
    EXPECT_EQ(r.id, -1);
    EXPECT_EQ(r.wrapperId, -1);
    EXPECT_EQ(r.requestKind, -1);
    EXPECT_EQ(r.answerIsText, 1);
    EXPECT_EQ(r.useBridge, 1);
    EXPECT_EQ(r.direct, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.symbol.IsEmpty());
    for (int n : r.numbers) EXPECT_EQ(n, 0);
}

TEST(FormulaRequestTest, NormalisesSourcesAndTexts) {
    struct Case {
        const char* source;
        const wchar_t* normalised;
        int direct;
    } cases[] = {{" #yahoo ", L"YAHOO", 1},
                 {"##X", L"#X", 1},
                 {"#", L"", 1},
                 {"# X", L" X", 1},
                 {" iqfeed", L"IQFEED", 0}};
    for (const Case& c : cases) {
        FormulaRequest r(" msft\t", c.source, 100, {});
        EXPECT_EQ(Text(r.source), c.normalised) << c.source;
        EXPECT_EQ(r.direct, c.direct) << c.source;
        EXPECT_EQ(Text(r.symbol), L"MSFT");
    }
    FormulaRequest fin("x", "", 219, "a", " b ", nullptr, "d");
    EXPECT_EQ(Text(fin.extraText1), L"A");
    EXPECT_EQ(Text(fin.extraText2), L"B");
    EXPECT_TRUE(fin.extraText3.IsEmpty());
    EXPECT_EQ(Text(fin.extraText4), L"D");
}

TEST(FormulaRequestTest, DirectIdsAndTheUnknownFormula) {
    for (int id : {212, 10084, 1000001}) EXPECT_EQ(FormulaRequest("A", "", id, {}).direct, 1) << id;
    FormulaRequest unknown("A", "", -1, {});
    EXPECT_EQ(unknown.status, 14);
    EXPECT_EQ(unknown.direct, 1);
    unknown.ApplyStatusText();
    EXPECT_EQ(Text(unknown.answerText), L"#JOV_INVALID_FX");
}

TEST(FormulaRequestTest, StatusTexts) {
    struct Case {
        int status;
        int id;
        const wchar_t* text;  // null: the answer becomes the number 0
    } cases[] = {{1, 100, L"#INVALID_DATASOURCE"},
                 {5, 100, L"#N/A"},
                 {7, 106, L"#Fetch"},
                 {7, 100, L"previous"},
                 {12, 100, L"#SOURCE!"},
                 {13, 100, L"#SOURCE_NOT_SUBSCRIBED"},
                 {13, 106, L"#Fetch"},
                 {205, 10005, L"#Fetch"},
                 {205, 72000, L"#Fetch"},
                 {205, 100, nullptr},
                 {206, 100, L"#RANGE"},
                 {207, 100, L"#JOVCALC"},
                 {0, 100, L"previous"},
                 {3, 100, L"previous"}};
    for (const Case& c : cases) {
        FormulaRequest r("A", "", c.id, {});
        r.answerText = L"previous";
        r.status = c.status;
        r.ApplyStatusText();
        if (c.text) {
            EXPECT_EQ(r.answerIsText, 1) << c.status;
            EXPECT_EQ(Text(r.answerText), c.text) << c.status << " " << c.id;
        } else {
            EXPECT_EQ(r.answerIsText, 0);
            EXPECT_EQ(r.answerNumber, 0.0);
        }
    }
}

TEST(FormulaRequestTest, EmptyAnswerTextKeepsTheEarlierOne) {
    FormulaRequest r;
    r.SetAnswerText(L"first");
    r.answerIsText = 0;
    r.SetAnswerText(L"");
    EXPECT_EQ(r.answerIsText, 1);
    EXPECT_EQ(Text(r.answerText), L"first");
}

TEST(FormulaRequestTest, NumbersAreTruncatedTowardZero) {
    double values[] = {3.9, -3.9, 1e10, -1e10, NAN, 2147483647.0, -2147483648.0};
    std::int32_t expected[] = {3, -3, INT32_MIN, INT32_MIN, INT32_MIN, 2147483647, INT32_MIN};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(FormulaRequest::TruncateNumber(&values[i]), expected[i]) << values[i];
    EXPECT_EQ(FormulaRequest::TruncateNumber(nullptr), 0);
    double a = 3.9, b = 1e10;
    FormulaRequest r("A", "", 10000, {&a, nullptr, &b});
    EXPECT_EQ(r.numbers[0], 3);
    EXPECT_EQ(r.numbers[1], 0);
    EXPECT_EQ(r.numbers[2], INT32_MIN);
}

TEST(MergeDateTimeArgumentsTest, TimesOfDayAndWholeSerials) {
    struct Case {
        double date, time, mergedDate, mergedTime;
    } cases[] = {{45000, 0.5, 45000, 1200},    {45000, 0.75, 45000, 1800},  {999, 45000.5, 45000, 1200},
                 {999, 45000.75, 45000, 1800}, {45000, 1, 45000, 1},        {45000, 0, 45000, 0},
                 {45000, 930, 45000, 930},     {998, 45000.5, 998, 45000.5}};
    for (const Case& c : cases) {
        double d = c.date, t = c.time;
        MergeDateTimeArguments(d, t);
        EXPECT_EQ(d, c.mergedDate) << c.date << " " << c.time;
        EXPECT_EQ(t, c.mergedTime) << c.date << " " << c.time;
    }
}

class WrapperLayoutTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { catalogue_ = std::make_unique<CFieldCatalog>(); }
    static void TearDownTestSuite() { catalogue_.reset(); }
    // x1..x9 = 45000, 0.5, 45001, 0.75, 5, 6, 7, 8, 9
    static std::unique_ptr<FormulaRequest> Make(int id, const CFieldCatalog* catalogue) {
        static const double x[9] = {45000, 0.5, 45001, 0.75, 5, 6, 7, 8, 9};
        return std::make_unique<FormulaRequest>(
            "jovx", "msft", "", 2000000,
            std::initializer_list<const double*>{&x[0], &x[1], &x[2], &x[3], &x[4], &x[5], &x[6], &x[7],
                                                 &x[8]},
            CString(L"0"), id, catalogue);
    }
    static std::unique_ptr<CFieldCatalog> catalogue_;
};

std::unique_ptr<CFieldCatalog> WrapperLayoutTest::catalogue_;

TEST_F(WrapperLayoutTest, ChoosesThePlainIntradayOrRangeLayout) {
    using Numbers = std::vector<std::int32_t>;
    auto numbers = [](const FormulaRequest& r) { return Numbers(r.numbers, r.numbers + 11); };
    // Plain: x1..x6, nothing more.
    for (int id : {10000, 80007}) {
        auto r = Make(id, catalogue_.get());
        EXPECT_EQ(r->extended, 0) << id;
        EXPECT_EQ(numbers(*r), (Numbers{45000, 0, 45001, 0, 5, 6, 0, 0, 0, 0, 0})) << id;
    }
    // Intraday: date merged with time, interval and option, then the parameters.
    auto intraday = Make(80031, catalogue_.get());
    EXPECT_EQ(intraday->extended, 1);
    EXPECT_EQ(numbers(*intraday), (Numbers{45000, 5, 6, 7, 8, 9, 1200, 45001, 0, 0, 0}));
    // Range: start pair merged, end pair merged.
    auto range = Make(80008, catalogue_.get());
    EXPECT_EQ(range->extended, 1);
    EXPECT_EQ(numbers(*range), (Numbers{45000, 7, 8, 9, 0, 0, 1200, 5, 6, 45001, 1800}));
    // 90064 (jovxhiRSI) is intraday only through its indicator family.
    EXPECT_EQ(Make(90064, catalogue_.get())->extended, 1);
    EXPECT_EQ(Make(90064, nullptr)->extended, 0);
    // The index formulas copy number 2 into number 1.
    EXPECT_EQ(Make(10153, catalogue_.get())->numbers[0], 0);
    auto wrapper = Make(10000, nullptr);
    EXPECT_EQ(Text(wrapper->formulaName), L"jovx");
    EXPECT_EQ(Text(wrapper->extraText1), L"0");
    EXPECT_EQ(wrapper->wrapperId, 2000000);
}

TEST_F(WrapperLayoutTest, StaticWrapperAndDeleteFormulasAreDirect) {
    static const double x = 1;
    FormulaRequest staticWrapper("f", "A", "YAHOO", 2000001, {&x}, CString(), 100, nullptr);
    EXPECT_EQ(staticWrapper.direct, 1);
    EXPECT_EQ(Make(212, nullptr)->direct, 1);
    EXPECT_EQ(Make(100, nullptr)->direct, 0);
}

TEST(FormulaRequestTest, IndexConstructorCarriesTextAndNumber) {
    double n = 1.7;
    FormulaRequest r("msft", "norgate-us", 10153, "$spx", &n);
    EXPECT_EQ(Text(r.extraText1), L"$SPX");
    EXPECT_EQ(r.numbers[0], 1);
    EXPECT_EQ(Text(r.source), L"NORGATE-US");
    FormulaRequest noNumber("msft", "", 10139, "Sector", nullptr);
    EXPECT_EQ(noNumber.numbers[0], 0);
}

}  // namespace
