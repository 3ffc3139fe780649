// The AAII field catalogue as a set builds it: its size, lookups in any letter case, column
// names and descriptions by period, and the invariants its contents keep.

#include <gtest/gtest.h>

#include <set>

#include "engine/aaii/aaii_catalogue_entries.h"
#include "engine/aaii/tests/aaii_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

class AaiiCatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override { set_ = fixture_.MakeSet(jov::test::FreshFolder("no-database")); }
    const CAAIIField& Field(const wchar_t* name) {
        const CAAIIField* field = set_->FindField(name);
        EXPECT_NE(field, nullptr) << CString(name).ToUtf8();
        static const CAAIIField kNone(L"", L"", L"", L"", L"", 0, 0);
        return field ? *field : kNone;
    }

    jov::test::AaiiSetFixture fixture_;
    std::unique_ptr<CDayQuoteAAII> set_;
};

TEST_F(AaiiCatalogueTest, HoldsEveryEntryOnceWhateverTheLetterCase) {
    EXPECT_EQ(set_->GetFieldCount(), 1063u);
    EXPECT_EQ(set_->FindField(L"sharesaveq_x"), set_->FindField(L"SHARESAVEQ_X"));
    EXPECT_EQ(set_->FindField(L"SharesAveQ_X"), set_->FindField(L"sharesaveq_x"));
    EXPECT_NE(set_->FindField(L"Symbol"), nullptr);
    EXPECT_EQ(set_->FindField(L" LastPrice"), nullptr);
    EXPECT_EQ(set_->FindField(L"LastPrice "), nullptr);
    EXPECT_EQ(set_->FindField(L""), nullptr);
}

TEST_F(AaiiCatalogueTest, ColumnNamesAndDescriptionsByPeriod) {
    struct Case {
        const wchar_t* name;
        int period;
        const wchar_t* column;
        const wchar_t* description;
    };
    const Case cases[] = {
        {L"sharesaveq_x", 3, L"SHR_AQ3", L"Shares Average Qtr 3"},
        {L"SharesAveQ_X", 0, L"SHR_AQ1", L"Shares Average"},
        {L"SharesAveQ_X", 9, L"", L""},
        {L"PriceM_X", 1, L"PRICE_M001", L"Price - Month 1"},
        {L"PriceM_X", 7, L"PRICE_M007", L"Price - Month 7"},
        {L"PriceM_X", 120, L"PRICE_M120", L"Price - Month 120"},
        {L"PriceM_X", 0, L"PRICE_M001", L"Price"},
        {L"PriceDateM_X", 12, L"PRICEDM012", L"Price - Date Month 12"},
        {L"Name", 5, L"COMPANY", L"Company Name"},
        {L"RelativeStrength4W", 5, L"RS_04W", L"Relative Strength"},
        {L"RelativeStrength4W", 0, L"RS_04W", L"Relative Strength  4 Week"},
        {L"InstitutionalOwnershipPcnt", 0, L"SHRINST", L"Institutional Ownership %"},
        {L"ShortInterestPcntOfFloatM_X", 2, L"SI_FLOAT2", L"Short Interest % of Float Month 2"},
        {L"Symbol", 0, L"X", L"Symbol"},
        {L"EPSEstY0", 2, L"EPS_EY0", L"EPS Est"},
        {L"ROICY_X", 5, L"ROIC_Y5", L"Return on Inv Cap Y5"},
        {L"IndustryShortInterestRatioM_x", 2, L"SI_RATIO2", L"Industry Short interest ratio M 2"},
        {L"SectorPE1YearAgo", 0, L"PE_1T", L"Sector PE-1 Year ago"},
        {L"SectorPE1YearAgo", 1, L"PE_1T", L"Sector PE / EPS"},
        {L"IndustryPE1YearAgo", 1, L"PE_1T", L"Industry PE"},
        {L"SectorBeta", 0, L"BETA", L"Sector Beta"},
        {L"SalesY_X", 4, L"SALES_Y4", L"Sales Year 4"},
        {L"DCFQ_X", 4, L"DCF_Q4", L"DCF Qtr 4"},
    };
    for (const Case& c : cases) {
        const CAAIIField& field = Field(c.name);
        EXPECT_EQ(field.GetColumnName(c.period), CString(c.column))
            << CString(c.name).ToUtf8() << " " << c.period;
        EXPECT_EQ(field.GetDescription(c.period), CString(c.description))
            << CString(c.name).ToUtf8() << " " << c.period;
    }
    EXPECT_EQ(Field(L"DCFQ_X").GetMaxPeriod(), 4);
    EXPECT_EQ(Field(L"PcntRankOperatingMargin12M").GetTypeLetter(), CString(L"N"));
    EXPECT_EQ(Field(L"PcntRankPE").GetTypeLetter(), CString(L"X"));
    EXPECT_EQ(Field(L"DRP").GetTypeLetter(), CString(L"L"));
    EXPECT_EQ(Field(L"SectorROICAve5Y").GetTypeLetter(), CString(L"X"));
    EXPECT_EQ(Field(L"SectorPE").GetTypeLetter(), CString(L"N"));
}

TEST_F(AaiiCatalogueTest, EntriesKeepTheCataloguesInvariants) {
    std::set<std::wstring> tables{L"X"};
    for (const wchar_t* tag :
         {L"SI_CI",  L"SI_ISA",  L"SI_ISQ",  L"SI_BSA",  L"SI_BSQ",  L"SI_CFA",   L"SI_CFQ",  L"SI_DATE",
          L"SI_PSD", L"SI_PSDA", L"SI_PSDC", L"SI_PSDD", L"SI_PSDH", L"SI_PSDL",  L"SI_PSDV", L"SI_PERC",
          L"SI_EE",  L"SI_MLT",  L"SI_RAT",  L"SI_GR",   L"SI_VAL",  L"SI_MGAV2", L"SI_MGAVG"}) {
        tables.insert(tag);
        EXPECT_NE(set_->FindTable(tag), nullptr) << CString(tag).ToUtf8();
    }
    for (const auto& entry : jov::aaii::kAAIICatalogueEntries) {
        const CString name(entry.name);
        const CAAIIField& field = Field(name.GetString());
        EXPECT_NE(CString(name).MakeUpper().Left(3), CString(L"JOV")) << name.ToUtf8();
        EXPECT_EQ(field.IsPeriodic(), CString(name).MakeUpper().Right(2) == L"_X") << name.ToUtf8();
        EXPECT_TRUE(tables.count(field.GetTableTag().GetString())) << name.ToUtf8();
        for (int period = 1; period <= field.GetMaxPeriod(); ++period)
            EXPECT_LE(field.GetColumnName(period).GetLength(), 10) << name.ToUtf8() << " " << period;
    }
}

}  // namespace
