/*
 * Turns the JSON of one fundamentals answer into a tree of typed sections, lists and loose bond
 * fields. The key tables say which members each record takes and how their values are read; the
 * document's constructor walks the top level once and hands each known member to its section,
 * which walks its own child item in turn. Flat sections leave that walk to the base class, while
 * sections with nested parts run it themselves. Everything is read during construction, and names
 * that nothing claims are dropped.
 */
#include "engine/fundamentals/eodhd_fundamentals_document.h"

#include "engine/fundamentals/eodhd_text_helpers.h"

namespace {

// Short names that keep the key tables readable. The kind decides which member of CEODHDValue
// holds the result: text, number, or integer for both the whole numbers and the booleans.
constexpr CEODHDValue::Kind T = CEODHDValue::kText;
constexpr CEODHDValue::Kind D = CEODHDValue::kDouble;
constexpr CEODHDValue::Kind I = CEODHDValue::kInt;
constexpr CEODHDValue::Kind B = CEODHDValue::kBool;

// The nested members (AddressData, Officers, Listings, NumberDividendsByYear) are read by the
// section's walk, not by these keys.
const CEODHDKey kGeneralKeys[] = {
    {L"Code", T},
    {L"Type", T},
    {L"Name", T},
    {L"Exchange", T},
    {L"CurrencyCode", T},
    {L"CurrencyName", T},
    {L"CurrencySymbol", T},
    {L"CountryName", T},
    {L"CountryISO", T},
    {L"ISIN", T},
    {L"CUSIP", T},
    {L"CIK", T},
    {L"EmployerIdNumber", T},
    {L"FiscalYearEnd", T},
    {L"IPODate", T},
    {L"InternationalDomestic", T},
    {L"Sector", T},
    {L"Industry", T},
    {L"GicSector", T},
    {L"GicGroup", T},
    {L"GicIndustry", T},
    {L"GicSubIndustry", T},
    {L"HomeCategory", T},
    {L"IsDelisted", B},
    {L"Description", T},
    {L"Address", T},
    {L"Phone", T},
    {L"WebURL", T},
    {L"LogoURL", T},
    {L"FullTimeEmployees", I},
    {L"UpdatedAt", T},
    {L"DelistedDate", T},
    {L"Category", T},
    {L"Fund_Summary", T},
    {L"Fund_Family", T},
    {L"Fund_Category", T},
    {L"Fund_Style", T},
    {L"Fiscal_Year_End", T},
    {L"MarketCapitalization", D},
};
const CEODHDKey kAddressKeys[] = {{L"Street", T}, {L"City", T}, {L"State", T}, {L"ZIP", T}, {L"Country", T}};
// The year of birth is kept as text, so a caller that wants to calculate with it has to convert it
// first.
const CEODHDKey kOfficerKeys[] = {{L"Name", T}, {L"Title", T}, {L"YearBorn", T}};
const CEODHDKey kListingKeys[] = {{L"Code", T}, {L"Exchange", T}, {L"Name", T}};
// MostRecentQuarter is the one text among these doubles, so it has to be fetched with Text and not
// with Number.
const CEODHDKey kHighlightsKeys[] = {
    {L"MarketCapitalization", D},
    {L"MarketCapitalizationMln", D},
    {L"EBITDA", D},
    {L"PERatio", D},
    {L"PEGRatio", D},
    {L"WallStreetTargetPrice", D},
    {L"BookValue", D},
    {L"DividendShare", D},
    {L"DividendYield", D},
    {L"EarningsShare", D},
    {L"EPSEstimateCurrentYear", D},
    {L"EPSEstimateNextYear", D},
    {L"EPSEstimateNextQuarter", D},
    {L"EPSEstimateCurrentQuarter", D},
    {L"MostRecentQuarter", T},
    {L"ProfitMargin", D},
    {L"OperatingMarginTTM", D},
    {L"ReturnOnAssetsTTM", D},
    {L"ReturnOnEquityTTM", D},
    {L"RevenueTTM", D},
    {L"RevenuePerShareTTM", D},
    {L"QuarterlyRevenueGrowthYOY", D},
    {L"GrossProfitTTM", D},
    {L"DilutedEpsTTM", D},
    {L"QuarterlyEarningsGrowthYOY", D},
};
const CEODHDKey kValuationKeys[] = {{L"TrailingPE", D},
                                    {L"ForwardPE", D},
                                    {L"PriceSalesTTM", D},
                                    {L"PriceBookMRQ", D},
                                    {L"EnterpriseValueRevenue", D},
                                    {L"EnterpriseValueEbitda", D}};
// SharesShort, SharesShortPriorMonth and ShortRatio are also keys of the technicals. Each section
// keeps its own values and neither fills in for the other, so one may be present while the other
// is absent.
const CEODHDKey kSharesStatsKeys[] = {{L"SharesOutstanding", D}, {L"SharesFloat", D},
                                      {L"PercentInsiders", D},   {L"PercentInstitutions", D},
                                      {L"SharesShort", D},       {L"SharesShortPriorMonth", D},
                                      {L"ShortRatio", D},        {L"ShortPercentOutstanding", D},
                                      {L"ShortPercentFloat", D}};
const CEODHDKey kTechnicalsKeys[] = {{L"Beta", D},
                                     {L"52WeekHigh", D},
                                     {L"52WeekLow", D},
                                     {L"50DayMA", D},
                                     {L"200DayMA", D},
                                     {L"SharesShort", D},
                                     {L"SharesShortPriorMonth", D},
                                     {L"ShortRatio", D},
                                     {L"ShortPercent", D}};
// The dates and the split factor stay as the texts received; EODHDDayOf turns such a date into a
// day number where one is needed. NumberDividendsByYear is left out because it is a container,
// which the section's own walk has to receive.
const CEODHDKey kSplitsDividendsKeys[] = {{L"ForwardAnnualDividendRate", D},
                                          {L"ForwardAnnualDividendYield", D},
                                          {L"PayoutRatio", D},
                                          {L"DividendDate", T},
                                          {L"ExDividendDate", T},
                                          {L"LastSplitFactor", T},
                                          {L"LastSplitDate", T}};
// The keys of a single entry: the list has one such record for each member value of
// NumberDividendsByYear, whether that is an object or an array.
const CEODHDKey kDividendsByYearKeys[] = {{L"Year", I}, {L"Count", I}};
// A fractional rating is kept truncated toward zero, as the integer reading does.
const CEODHDKey kAnalystRatingsKeys[] = {{L"Rating", I}, {L"TargetPrice", D}, {L"StrongBuy", I}, {L"Buy", I},
                                         {L"Hold", I},   {L"Sell", I},        {L"StrongSell", I}};
// Only these plain values are taken from the fund's section; its constructor hands the item to the
// base walk, which passes over any member without a key here.
const CEODHDKey kETFKeys[] = {{L"ISIN", T},
                              {L"Company_Name", T},
                              {L"Company_URL", T},
                              {L"ETF_URL", T},
                              {L"Yield", D},
                              {L"Dividend_Paying_Frequency", T},
                              {L"Inception_Date", T},
                              {L"Max_Annual_Mgmt_Charge", D},
                              {L"Ongoing_Charge", D},
                              {L"Date_Ongoing_Charge", T},
                              {L"NetExpenseRatio", D},
                              {L"AnnualHoldingsTurnover", D},
                              {L"TotalAssets", D},
                              {L"Average_Mkt_Cap_Mil", D}};
// The ratings are texts while the yields, prices and asset sums are doubles, so the two groups
// need different accessors even where a rating looks like a number.
const CEODHDKey kMutualFundKeys[] = {{L"Fund_Category", T},
                                     {L"Fund_Style", T},
                                     {L"Nav", D},
                                     {L"Prev_Close_Price", D},
                                     {L"Update_Date", T},
                                     {L"Portfolio_Net_Assets", D},
                                     {L"Share_Class_Net_Assets", D},
                                     {L"Morning_Star_Rating", T},
                                     {L"Morning_Star_Risk_Rating", T},
                                     {L"Morning_Star_Category", T},
                                     {L"Inception_Date", T},
                                     {L"Currency", T},
                                     {L"Domicile", T},
                                     {L"Yield", D},
                                     {L"Yield_YTD", D},
                                     {L"Yield_1Year_YTD", D},
                                     {L"Yield_3Year_YTD", D},
                                     {L"Yield_5Year_YTD", D},
                                     {L"Expense_Ratio", D},
                                     {L"Expense_Ratio_Date", T}};
const CEODHDKey kClassificationKeys[] = {{L"BondType", T},        {L"DebtType", T},
                                         {L"IndustryGroup", T},   {L"IndustrySubGroup", T},
                                         {L"SubProductAsset", T}, {L"SubProductAssetType", T}};
// Each rating has its own update date, and every field carries its own present and null flags, so
// a rating can be there without its date.
const CEODHDKey kRatingKeys[] = {
    {L"MoodyRating", T}, {L"MoodyRatingUpdateDate", T}, {L"SPRating", T}, {L"SPRatingUpdateDate", T}};
const CEODHDKey kIssueDataKeys[] = {
    {L"IssueDate", T},         {L"OfferingDate", T},           {L"FirstCouponDate", T},
    {L"FirstTradingDay", T},   {L"CouponPaymentFrequency", T}, {L"Issuer", T},
    {L"IssuerDescription", T}, {L"IssuerCountry", T},          {L"IssuerURL", T}};
// The last four entries are texts and the eight before them doubles.
const CEODHDKey kStatisticsKeys[] = {{L"MarketCapitalization", D},
                                     {L"MarketCapitalizationDiluted", D},
                                     {L"CirculatingSupply", D},
                                     {L"TotalSupply", D},
                                     {L"MaxSupply", D},
                                     {L"MarketCapDominance", D},
                                     {L"LowAllTime", D},
                                     {L"HighAllTime", D},
                                     {L"TechnicalDoc", T},
                                     {L"Explorer", T},
                                     {L"SourceCode", T},
                                     {L"MessageBoard", T}};
// Code and Exchange are separate fields here, whereas the historic components below have no
// exchange at all.
const CEODHDKey kComponentKeys[] = {
    {L"Code", T}, {L"Exchange", T}, {L"Name", T}, {L"Sector", T}, {L"Industry", T}};
// IsDelisted is an integer here but a boolean in the general section. Both kinds end up in the
// integer member, yet the boolean one becomes 1 only for a JSON true, so the two are not filled by
// the same rule.
const CEODHDKey kHistoricComponentKeys[] = {{L"Code", T},    {L"Name", T},        {L"StartDate", T},
                                            {L"EndDate", T}, {L"IsActiveNow", I}, {L"IsDelisted", I}};
// Callable ... ParIntegralMultiple are texts: a number given for one reads as empty text.
const CEODHDKey kBondKeys[] = {{L"ISIN", T},
                               {L"CUSIP", T},
                               {L"Name", T},
                               {L"UpdateDate", T},
                               {L"WKN", T},
                               {L"Sedol", T},
                               {L"FIGI", T},
                               {L"Currency", T},
                               {L"Coupon", D},
                               {L"Price", D},
                               {L"LastTradeDate", T},
                               {L"Maturity_Date", T},
                               {L"YieldToMaturity", D},
                               {L"Callable", T},
                               {L"NextCallDate", T},
                               {L"MinimumSettlementAmount", T},
                               {L"ParIntegralMultiple", T}};

// Makes the section even when the member's value is null or empty, so a set pointer says that the
// name was met, not that data came with it. A repeated name replaces the earlier section, unlike a
// repeated key inside a record, where the first one wins, and unlike the lists, which grow.
template <class Section>
void ReadSection(const CJsonItem& member, std::unique_ptr<Section>& field) {
    field = std::make_unique<Section>(member.GetChild());
}

}  // namespace

// For these flat records the base constructor does the whole walk, so the bodies are empty. All
// key tables have the same type, so the compiler cannot notice a class paired with the wrong one;
// such a record would still build, but look for the wrong names.
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_General_AddressData, kAddressKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_General_Officers, kOfficerKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_General_Listings, kListingKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Highlights, kHighlightsKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Valuation, kValuationKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_SharesStats, kSharesStatsKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Technicals, kTechnicalsKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_SplitsDividends_NoDividendsByYear, kDividendsByYearKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_AnalystRatings, kAnalystRatingsKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_ETF, kETFKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_MutualFund, kMutualFundKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_ClassificationData, kClassificationKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Rating, kRatingKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_IssueData, kIssueDataKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Statistics, kStatisticsKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Component, kComponentKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_Fundamentals_Component_Historic, kHistoricComponentKeys) {}

// These three do not use the macro. The first two have nested members to catch in a walk of their
// own, and the bond fields are fed member by member from the document's top level.
const std::span<const CEODHDKey> CEODHDData_Fundamentals_General::kKeys{kGeneralKeys};
const std::span<const CEODHDKey> CEODHDData_Fundamentals_SplitsDividends::kKeys{kSplitsDividendsKeys};
const std::span<const CEODHDKey> CEODHDData_Fundamentals_BondFields::kKeys{kBondKeys};

// The base is built with the keys alone and the walk runs in this body, because addressData,
// officers and listings do not exist yet while the base constructor runs, so a walk started there
// could not fill them.
CEODHDData_Fundamentals_General::CEODHDData_Fundamentals_General(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(kKeys) {
    // The lambda sees only what ReadMember refused. A nested name must therefore stay out of
    // kGeneralKeys, or its first occurrence would be taken as a plain value and never get here. A
    // repeated plain key does arrive, matches no branch and is dropped.
    Walk(item.get(), [this](CJsonItem& member) {
        if (member.IsNamed(L"AddressData"))
            ReadSection(member, addressData);
        else if (member.IsNamed(L"Officers"))
            AppendEODHDEntries(member, officers);
        else if (member.IsNamed(L"Listings"))
            AppendEODHDEntries(member, listings);
    });
    // Decoded in place once the walk is done, so that it makes no difference where in the object
    // the fields stood. The other texts of the section are left as they were received.
    for (const wchar_t* key : {L"Name", L"CurrencySymbol", L"Description"})
        if (CEODHDValue* value = Find(key)) DecodeHtmlEntities(value->text);
}

CEODHDData_Fundamentals_SplitsDividends::CEODHDData_Fundamentals_SplitsDividends(
    std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(kKeys) {
    // As in the general section, the walk waits for this body so that the list it appends to
    // already exists.
    Walk(item.get(), [this](CJsonItem& member) {
        if (member.IsNamed(L"NumberDividendsByYear")) AppendEODHDEntries(member, numberDividendsByYear);
    });
}

// Borrows the root and moves its cursor to the end while reading. A null root, an array or an
// empty object leaves the section pointers unset and the lists empty, without an error.
CEODHDData_Fundamentals::CEODHDData_Fundamentals(CJsonItem* root) {
    // Each member goes to the first branch that takes it. A return inside the lambda ends the work
    // on that member only, so the walk goes on after ESGScores, which is skipped by name, and
    // after a bond field. Bond fields stand at the top level beside the sections and share no name
    // with them; a repeated bond key is refused by ReadMember and falls through the remaining
    // names without a match.
    ForEachEODHDMember(root, [this](CJsonItem& member) {
        // A reference is enough, since the walk moves the item to its next member only after this
        // call has returned.
        const CString& name = member.name;
        if (name == L"General")
            ReadSection(member, general);
        else if (name == L"Highlights")
            ReadSection(member, highlights);
        else if (name == L"Valuation")
            ReadSection(member, valuation);
        else if (name == L"SharesStats")
            ReadSection(member, sharesStats);
        else if (name == L"Technicals")
            ReadSection(member, technicals);
        else if (name == L"SplitsDividends")
            ReadSection(member, splitsDividends);
        else if (name == L"AnalystRatings")
            ReadSection(member, analystRatings);
        else if (name == L"Holders")
            ReadSection(member, holders);
        else if (name == L"ESGScores")
            return;
        else if (name == L"outstandingShares")
            ReadSection(member, outstandingShares);
        else if (name == L"Earnings")
            ReadSection(member, earnings);
        else if (name == L"Financials")
            ReadSection(member, financials);
        else if (name == L"ETF_Data")
            ReadSection(member, etfData);
        else if (name == L"MutualFund_Data")
            ReadSection(member, mutualFundData);
        else if (name == L"Components")
            AppendEODHDEntries(member, components);
        else if (name == L"HistoricalTickerComponents")
            AppendEODHDEntries(member, historicalTickerComponents);
        else if (bond.ReadMember(member))
            return;
        else if (name == L"Statistics")
            ReadSection(member, statistics);
        else if (name == L"ClassificationData")
            ReadSection(member, classificationData);
        else if (name == L"Rating")
            ReadSection(member, rating);
        else if (name == L"IssueData")
            ReadSection(member, issueData);
        else if (name == L"InsiderTransactions") {
            // Held by pointer, so null means that the document had no such member, while an empty
            // list means that it was there without entries. The component lists, being plain
            // vectors, cannot show that difference. A second InsiderTransactions member starts a
            // new list, where a second Components member would add to the old one.
            insiderTransactions =
                std::make_unique<CEODHDList<CEODHDData_Fundamentals_InsiderTransactions_Transaction>>();
            // The list must exist before this call, which fills it through a reference; the child
            // item is handed over to the parser.
            ParseInsiderTransactionList(member.GetChild(), *insiderTransactions);
        }
    });
}
