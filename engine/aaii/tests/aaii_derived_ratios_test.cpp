// Derived ratios of an AAII set over the test database: suffix rules, the inputs each ratio
// reads, quotients on zero divisors, growth rates, and the statuses of missing companies.
// Expected values are computed by hand from the values aaii_test_database.cpp writes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/aaii/aaii_derived_ratios.h"
#include "engine/aaii/tests/aaii_test_database.h"
#include "engine/aaii/tests/aaii_test_support.h"

namespace {

constexpr LONG kValue = kFieldAAIIValue;
constexpr LONG kDescription = kFieldAAIIDescription;

class AaiiDerivedRatiosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto folder = jov::test::FreshFolder("ratios");
        jov::test::WriteAaiiTestDatabase(folder);
        set_ = fixture_.MakeSet(folder);
    }
    std::wstring Ask(const wchar_t* symbol, LONG fieldId, const wchar_t* name, LONG period = 0) {
        return fixture_.Ask(*set_, symbol, fieldId, name, period);
    }
    double Number(const wchar_t* symbol, const wchar_t* name, LONG period = 0) {
        jov::test::CAaiiRequest request(symbol, 2000, {{kValue, name, period}});
        set_->AnswerRequest(request);
        EXPECT_EQ(request.GetCellType(1, 1), VT_R8) << CString(name).ToUtf8() << " " << period;
        return request.Number(1);
    }

    jov::test::AaiiSetFixture fixture_;
    std::unique_ptr<CDayQuoteAAII> set_;
};

TEST_F(AaiiDerivedRatiosTest, SuffixRulesAndUnknownKeys) {
    struct Case {
        const wchar_t* name;
        LONG period;
        bool refused;
    };
    const Case cases[] = {
        {L"JOVEBIT", 0, true},  // sfx without a suffix
        {L"JOVEBITY_X", 2, false},
        {L"JOVEBIT12M", 0, false},
        {L"JOVROICAVE3YY_X", 1, true},  // none with a suffix
        {L"JOVROICAVE3Y", 4, false},
        {L"JOVCASHTOROIC12M", 0, true},  // sfx-p
        {L"JOVCASHTOROICQ_X", 1, false},
        {L"JOVSHARESAVEPCNTCHANGEQ_X", 8, true},  // sfx-p+1 at the last quarter
        {L"JOVSHARESAVEPCNTCHANGEY_X", 7, true},
        {L"JOVSHARESAVEPCNTCHANGEQ_X", 7, false},
        {L"JOVPRICETOOEPERSHAREQ_X", 3, false},  // any
        {L"JOVFOO", 0, true},
        {L"jovebitq_x", 1, false},  // keys in any letter case
    };
    for (const Case& c : cases) {
        const std::wstring answer = Ask(L"AAPL", kValue, c.name, c.period);
        EXPECT_EQ(answer == L"#3", c.refused)
            << CString(c.name).ToUtf8() << " " << c.period << ": " << CString(answer.c_str()).ToUtf8();
    }
}

TEST_F(AaiiDerivedRatiosTest, Descriptions) {
    EXPECT_EQ(Ask(L"", kDescription, L"JOVEBITY_X", 1), L"EBIT");
    EXPECT_EQ(Ask(L"", kDescription, L"JOVEBIT", 0), L"EBIT")
        << "an early rule is not tested for a description";
    EXPECT_EQ(Ask(L"", kDescription, L"JOVROICAVE3YY_X", 1), L"#3") << "a late rule is";
    EXPECT_EQ(Ask(L"", kDescription, L"JOVROICAVE3Y", 1), L"ROIC 3Year Ave");
    EXPECT_EQ(Ask(L"", kDescription, L"JOVFOO", 0), L"#3");
    EXPECT_EQ(Ask(L"", kDescription, L"JOVPAYOUTRATIOAVE5Y", 0), L"5 Yr Ave Payout Ratio");
}

TEST_F(AaiiDerivedRatiosTest, ValuesFromTheirInputs) {
    EXPECT_DOUBLE_EQ(Number(L"AAPL", L"JOVEBITY_X", 2), 100 + 20 + 3);
    EXPECT_DOUBLE_EQ(Number(L"AAPL", L"JOVNETDEBT12M"), 50 + 7 - (11 + 13)) << "12M reads quarter 1";
    EXPECT_DOUBLE_EQ(Number(L"AAPL", L"JOVNETDEBTQ_X", 2), 999);
    EXPECT_DOUBLE_EQ(Number(L"AAPL", L"JOVTAXRATEY_X", 3), 0) << "zero pre-tax income";
    EXPECT_DOUBLE_EQ(Number(L"AAPL", L"JOVSHARESAVEPCNTCHANGEQ_X", 7), (1070.0 / 1080.0 - 1) * 100);
    EXPECT_DOUBLE_EQ(Number(L"MSFT", L"JOVSHARESAVEPCNTCHANGEQ_X", 7), (0 - 1) * 100.0)
        << "a zero divisor gives 0";
    // (2 / 1)^(1/5) - 1, in percent.
    EXPECT_NEAR(Number(L"AAPL", L"JOVEPS5YCAGR"), 14.869835499703509, 1e-9);
    EXPECT_DOUBLE_EQ(Number(L"AAPL", L"JOVCHANGEINWORKINGCAPITALQ_X", 0), 0);
    EXPECT_DOUBLE_EQ(Number(L"AAPL", L"JOVPRICETOOEPERSHAREQ_X", 3),
                     Number(L"AAPL", L"JOVPRICETOOEPERSHARE"));
}

TEST_F(AaiiDerivedRatiosTest, NoNumberNoCompanyNoDatabase) {
    EXPECT_EQ(Ask(L"MSFT", kValue, L"JOVEPS5YCAGR"), L"NA") << "(-2 / 1) has no fifth root";
    EXPECT_EQ(Ask(L"NOBODY", kValue, L"JOVEPS5YCAGR"), L"#5");
    EXPECT_EQ(Ask(L"NOBODY", kValue, L"JOVEXCESSCASHY_X", 1), L"#5");
    EXPECT_EQ(Ask(L"NOBODY", kValue, L"JOVEBIT"), L"#3") << "the suffix rule comes first";
    auto missing = fixture_.MakeSet(jov::test::FreshFolder("no-db"), 2004);
    EXPECT_EQ(fixture_.Ask(*missing, L"AAPL", kValue, L"JOVEBITY_X", 1), L"#3");
}

}  // namespace
