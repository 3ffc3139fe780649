// The EODHD fundamentals document into the symbol's HistStats and Summary rows. Each section the
// document carries writes all of its mapped columns (a key the section lacks writes 0 or empty
// text); a section it lacks leaves them alone. The sections apply in the order below, so a later
// one wins a column that two of them write. The bond values at the top level of a document are
// written only where the document carries them.

#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_summary.h"
#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/profile_column_fill.h"

namespace {

// Marks the entries whose value is read as a date; the others use the default reading of
// CColumnFill.
constexpr CColumnReading kDate = CColumnReading::kDate;

// clang-format off
const CColumnFill kStatsGeneral[] = {{L"FullTimeEmployees", 1}, {L"UpdatedAt", 2, kDate}};
const CColumnFill kStatsHighlights[] = {
    {L"MarketCapitalization", 3}, {L"MarketCapitalizationMln", 4}, {L"EBITDA", 5}, {L"PERatio", 6},
    {L"PEGRatio", 7}, {L"WallStreetTargetPrice", 8}, {L"BookValue", 9}, {L"DividendShare", 10},
    {L"DividendYield", 11}, {L"EarningsShare", 12}, {L"EPSEstimateCurrentYear", 13},
    {L"EPSEstimateNextYear", 14}, {L"EPSEstimateNextQuarter", 15}, {L"EPSEstimateCurrentQuarter", 16},
    {L"MostRecentQuarter", 17, kDate}, {L"ProfitMargin", 18}, {L"OperatingMarginTTM", 19},
    {L"ReturnOnAssetsTTM", 20}, {L"ReturnOnEquityTTM", 21}, {L"RevenueTTM", 22}, {L"RevenuePerShareTTM", 23},
    {L"QuarterlyRevenueGrowthYOY", 24}, {L"GrossProfitTTM", 25}, {L"DilutedEpsTTM", 26},
    {L"QuarterlyEarningsGrowthYOY", 27}};
const CColumnFill kStatsValuation[] = {
    {L"TrailingPE", 28}, {L"ForwardPE", 29}, {L"PriceSalesTTM", 30}, {L"PriceBookMRQ", 31},
    {L"EnterpriseValueRevenue", 32}, {L"EnterpriseValueEbitda", 33}};
// Columns 38 to 42 are split over two sections: 41 is filled here, and 38, 40 and 42 from the
// technicals. No table in this group maps 39, so it keeps its stored value.
const CColumnFill kStatsSharesStats[] = {
    {L"SharesOutstanding", 34}, {L"SharesFloat", 35}, {L"PercentInsiders", 36}, {L"PercentInstitutions", 37},
    {L"ShortPercentOutstanding", 41}};
// Column 3 is also a highlights column. This table is applied after that one, so its
// MarketCapitalization stays when a document has both sections.
const CColumnFill kStatsCrypto[] = {
    {L"MarketCapitalization", 3}, {L"MarketCapitalizationDiluted", 61}, {L"CirculatingSupply", 62},
    {L"TotalSupply", 63}, {L"MaxSupply", 64}, {L"MarketCapDominance", 65}, {L"LowAllTime", 66},
    {L"HighAllTime", 67}};
const CColumnFill kStatsTechnicals[] = {
    {L"Beta", 43}, {L"52WeekHigh", 44}, {L"52WeekLow", 45}, {L"50DayMA", 46}, {L"200DayMA", 47},
    {L"SharesShort", 38}, {L"ShortRatio", 40}, {L"ShortPercent", 42}};
const CColumnFill kStatsSplitsDividends[] = {
    {L"ForwardAnnualDividendRate", 48}, {L"PayoutRatio", 49}, {L"DividendDate", 50, kDate},
    {L"ExDividendDate", 51, kDate}, {L"LastSplitFactor", 52}, {L"LastSplitDate", 53, kDate}};
const CColumnFill kStatsAnalystRatings[] = {
    {L"Rating", 54}, {L"TargetPrice", 55}, {L"StrongBuy", 56}, {L"Buy", 57}, {L"Hold", 58}, {L"Sell", 59},
    {L"StrongSell", 60}};
// Column 2 is shared with UpdatedAt of the general section and Update_Date of a mutual fund, and
// column 79 with a fund's Prev_Close_Price.
const CColumnFill kStatsBond[] = {
    {L"UpdateDate", 2, kDate}, {L"YieldToMaturity", 75}, {L"Coupon", 78}, {L"Price", 79},
    {L"LastTradeDate", 80, kDate}, {L"Maturity_Date", 81, kDate}};
// Columns 68, 70 and 76 are mapped by the mutual fund table too, which is applied after this one.
const CColumnFill kStatsETF[] = {
    {L"Inception_Date", 68, kDate}, {L"Yield", 70}, {L"NetExpenseRatio", 76}, {L"Max_Annual_Mgmt_Charge", 82},
    {L"Ongoing_Charge", 83}, {L"Date_Ongoing_Charge", 84, kDate}, {L"AnnualHoldingsTurnover", 85},
    {L"TotalAssets", 86}, {L"Average_Mkt_Cap_Mil", 87}};
// Last of the statistics tables to apply, so it decides columns 2, 68, 70, 76 and 79 whenever the
// document has this section. If the section is there but has no Yield, column 70 becomes 0 even
// when the ETF section had filled it.
const CColumnFill kStatsMutualFund[] = {
    {L"Inception_Date", 68, kDate}, {L"Nav", 69}, {L"Prev_Close_Price", 79}, {L"Update_Date", 2, kDate},
    {L"Yield", 70}, {L"Yield_YTD", 71}, {L"Yield_1Year_YTD", 72}, {L"Yield_3Year_YTD", 73},
    {L"Yield_5Year_YTD", 74}, {L"Expense_Ratio", 76}, {L"Expense_Ratio_Date", 77, kDate},
    {L"Portfolio_Net_Assets", 88}, {L"Share_Class_Net_Assets", 89}};

// Columns 1 to 27 in order, as a base for the later sections. Columns 2, 4, 7, 9, 10, 20, 21, 24
// and 26 each have a later writer, so a change of their meaning has to be carried through those
// tables as well.
const CColumnFill kSummaryGeneral[] = {
    {L"Type", 1}, {L"Name", 2}, {L"Exchange", 3}, {L"CurrencyCode", 4}, {L"CurrencyName", 5},
    {L"CurrencySymbol", 6}, {L"CountryName", 7}, {L"CountryISO", 8}, {L"ISIN", 9}, {L"CUSIP", 10}, {L"CIK", 11},
    {L"EmployerIdNumber", 12}, {L"FiscalYearEnd", 13}, {L"IPODate", 14, kDate}, {L"InternationalDomestic", 15},
    {L"Sector", 16}, {L"Industry", 17}, {L"GicSector", 18}, {L"GicGroup", 19}, {L"GicIndustry", 20},
    {L"GicSubIndustry", 21}, {L"HomeCategory", 22}, {L"IsDelisted", 23}, {L"Description", 24}, {L"Phone", 25},
    {L"WebURL", 26}, {L"LogoURL", 27}};
// Column 28 holds the chief executive, 29-33 street, city, state, country and postcode.
const CColumnFill kSummaryAddress[] = {{L"Street", 29}, {L"City", 30}, {L"State", 31}, {L"Country", 32},
                                       {L"ZIP", 33}};
// Name goes to 28 here and to 2 in the general table: a key is looked up in the section passed
// along with its table, so equal names do not clash.
const CColumnFill kSummaryOfficer[] = {{L"Name", 28}};
// Column 38 is shared with ETF_URL, which is applied later and replaces this value.
const CColumnFill kSummaryStatistics[] = {{L"TechnicalDoc", 38}};
const CColumnFill kSummaryBond[] = {
    {L"ISIN", 9}, {L"CUSIP", 10}, {L"Name", 2}, {L"WKN", 34}, {L"Sedol", 35}, {L"FIGI", 36}, {L"Currency", 4},
    {L"Callable", 42}, {L"NextCallDate", 43, kDate}, {L"MinimumSettlementAmount", 47},
    {L"ParIntegralMultiple", 48}};
// IndustryGroup and IndustrySubGroup land in the columns that GicIndustry and GicSubIndustry fill
// from the general section.
const CColumnFill kSummaryClassification[] = {
    {L"BondType", 50}, {L"DebtType", 51}, {L"IndustryGroup", 20}, {L"IndustrySubGroup", 21},
    {L"SubProductAsset", 52}, {L"SubProductAssetType", 53}};
const CColumnFill kSummaryRating[] = {
    {L"MoodyRating", 54}, {L"SPRating", 55}, {L"MoodyRatingUpdateDate", 56, kDate},
    {L"SPRatingUpdateDate", 57, kDate}};
// The issuer's description, country and URL replace the general section's Description, CountryName
// and WebURL in columns 24, 7 and 26.
const CColumnFill kSummaryIssue[] = {
    {L"IssueDate", 58, kDate}, {L"OfferingDate", 59, kDate}, {L"FirstCouponDate", 60, kDate},
    {L"FirstTradingDay", 61, kDate}, {L"CouponPaymentFrequency", 49}, {L"Issuer", 37},
    {L"IssuerDescription", 24}, {L"IssuerCountry", 7}, {L"IssuerURL", 26}};
const CColumnFill kSummaryETF[] = {
    {L"ISIN", 9}, {L"Company_Name", 37}, {L"Company_URL", 26}, {L"ETF_URL", 38},
    {L"Dividend_Paying_Frequency", 41}};
// Domicile is the third writer of column 7, after CountryName and IssuerCountry. A fund section
// without that key leaves the column empty, whatever the earlier two wrote.
const CColumnFill kSummaryMutualFund[] = {
    {L"Fund_Category", 39}, {L"Fund_Style", 40}, {L"Currency", 4}, {L"Domicile", 7},
    {L"Morning_Star_Rating", 44}, {L"Morning_Star_Risk_Rating", 45}, {L"Morning_Star_Category", 46}};
// clang-format on

template <class Section>
void FillSection(CVDBFieldValArray& values, const std::unique_ptr<Section>& section,
                 std::span<const CColumnFill> fills) {
    // A null section is skipped whole, which is what keeps its columns as stored. A section that
    // exists goes through with the default rule for missing keys.
    if (section) FillColumns(values, *section, fills);
}

}  // namespace

void CVDBRecHistStats::FillFromEODHDFundamentals(const CEODHDData_Fundamentals& document) {
    // A reference to the record's own values: the fills below change them in place, and nothing is
    // stored until the end.
    CVDBFieldValArray& values = Values();
    FillSection(values, document.general, kStatsGeneral);
    FillSection(values, document.highlights, kStatsHighlights);
    FillSection(values, document.valuation, kStatsValuation);
    FillSection(values, document.sharesStats, kStatsSharesStats);
    FillSection(values, document.statistics, kStatsCrypto);
    FillSection(values, document.technicals, kStatsTechnicals);
    FillSection(values, document.splitsDividends, kStatsSplitsDividends);
    FillSection(values, document.analystRatings, kStatsAnalystRatings);
    // The bond values are a part of the document itself, not a pointer that could be null, so this
    // call is made for every document. Without kLeaveAlone a share's document would have 0 written
    // over the column 2 that UpdatedAt had just filled.
    FillColumns(values, document.bond, kStatsBond, CMissingFields::kLeaveAlone);
    FillSection(values, document.etfData, kStatsETF);
    FillSection(values, document.mutualFundData, kStatsMutualFund);
    // One store after all the sections, so a column written several times, such as 2, is judged by
    // its final value alone.
    StoreIfChanged();
}

void CVDBRecSummary::FillFromEODHDFundamentals(const CEODHDData_Fundamentals& document) {
    CVDBFieldValArray& values = Values();
    if (document.general) {
        FillColumns(values, *document.general, kSummaryGeneral);
        // The address and the officers hang from the general section, so they can be reached only
        // inside this test.
        FillSection(values, document.general->addressData, kSummaryAddress);
        // front() needs a non-empty list. Only the first officer listed is used; with none, column
        // 28 keeps its stored value.
        if (!document.general->officers.empty())
            FillSection(values, document.general->officers.front(), kSummaryOfficer);
    }
    FillSection(values, document.statistics, kSummaryStatistics);
    // Comes after the general section, so a bond's own Name, ISIN, CUSIP and Currency win where
    // present, and the general values stay where they are not.
    FillColumns(values, document.bond, kSummaryBond, CMissingFields::kLeaveAlone);
    FillSection(values, document.classificationData, kSummaryClassification);
    FillSection(values, document.rating, kSummaryRating);
    FillSection(values, document.issueData, kSummaryIssue);
    // After the statistics and the issue data, so Company_Name, Company_URL and ETF_URL prevail in
    // columns 37, 26 and 38.
    FillSection(values, document.etfData, kSummaryETF);
    FillSection(values, document.mutualFundData, kSummaryMutualFund);
    StoreIfChanged();
}
