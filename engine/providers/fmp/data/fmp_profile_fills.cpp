// The FMP fills of the per-symbol rows: the company profile into FMPSymbols, Summary and
// HistStats, and the price-target summary, key metrics TTM and ratios TTM into HistStats. Every
// mapped value is written (a key the item lacks as 0 or empty text) by the update rule of the
// column's kind, and a row is stored only when something changed.

#include "engine/providers/fmp/data/fmp_profile_fills.h"

#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_summary.h"
#include "engine/fundamentals/profile_column_fill.h"
#include "engine/providers/fmp/data/fmp_profile.h"
#include "engine/providers/fmp/data/fmp_symbols.h"
#include "engine/providers/fmp/data/fmp_ttm_items.h"

namespace {

constexpr CColumnReading kDate = CColumnReading::kDate;

// clang-format off
const CColumnFill kSymbolsFromProfile[] = {
    {L"companyName", 1}, {L"exchange", 2}, {L"exchangeShortName", 3}, {L"price", 5}, {L"beta", 6},
    {L"volAvg", 7}, {L"mktCap", 8}, {L"lastDiv", 9}, {L"currency", 10}, {L"cik", 11}, {L"isin", 12},
    {L"cusip", 13}, {L"industry", 14}, {L"sector", 15}, {L"country", 16}};
// Summary's columns 28-33 hold the chief executive, street, city, state, country and postcode;
// the profile's country goes to the country name of column 7.
const CColumnFill kSummaryFromProfile[] = {
    {L"companyName", 2}, {L"currency", 4}, {L"cik", 11}, {L"isin", 9}, {L"cusip", 10}, {L"exchange", 3},
    {L"industry", 17}, {L"website", 26}, {L"description", 24}, {L"ceo", 28}, {L"sector", 16},
    {L"country", 7}, {L"phone", 25}, {L"address", 29}, {L"city", 30}, {L"state", 31}, {L"zip", 33},
    {L"image", 27}, {L"ipoDate", 14, kDate}};
const CColumnFill kStatsFromProfile[] = {{L"beta", 43}, {L"mktCap", 3}, {L"fullTimeEmployees", 1}};
const CColumnFill kStatsFromPriceTargets[] = {
    {L"lastMonthAvgPriceTarget", 90}, {L"lastQuarterAvgPriceTarget", 91}, {L"lastYearAvgPriceTarget", 92},
    {L"allTimeAvgPriceTarget", 93}, {L"lastMonth", 94}, {L"lastQuarter", 95}, {L"lastYear", 96},
    {L"allTime", 97}, {L"publishers", 98}};
// clang-format on

constexpr std::int32_t kSymbolsTypeColumn = 4;
constexpr std::int32_t kSummaryTypeColumn = 1;
constexpr std::int32_t kFirstKeyMetricsColumn = 99;
constexpr std::int32_t kFirstRatiosColumn = 156;

CString SecurityTypeOf(const CFMPData_Profile& profile) {
    if (profile.Flag(CFMPData_Profile::kIsEtf)) return L"ETF";
    if (profile.Flag(CFMPData_Profile::kIsFund)) return L"Fund";
    if (profile.Flag(CFMPData_Profile::kIsAdr)) return L"ADR";
    return CString();
}

// The item's numbers from its first value on, in order, into the columns from the first on.
void FillNumberRun(CVDBFieldValArray& values, const CEODHDEntry& item, size_t firstValue, size_t count,
                   std::int32_t firstColumn) {
    for (size_t i = 0; i < count; ++i)
        SetColumnNumber(values, firstColumn + static_cast<std::int32_t>(i),
                        NumberOfField(item.At(firstValue + i)));
}

}  // namespace

bool CVDBRecFMPSymbols::FillFromFMPProfile(const CFMPData_Profile& profile) {
    FillColumns(Values(), profile, kSymbolsFromProfile);
    SetColumnText(Values(), kSymbolsTypeColumn, SecurityTypeOf(profile));
    if (!HasChanges()) return false;
    return StoreIfChanged();
}

void CVDBRecSummary::FillFromFMPProfile(const CFMPData_Profile& profile) {
    FillColumns(Values(), profile, kSummaryFromProfile);
    SetColumnText(Values(), kSummaryTypeColumn, SecurityTypeOf(profile));
    StoreIfChanged();
}

void CVDBRecHistStats::FillFromFMPProfile(const CFMPData_Profile& profile) {
    FillColumns(Values(), profile, kStatsFromProfile);
    StoreIfChanged();
}

void CVDBRecHistStats::FillFromFMPPriceTargets(const CFMPDData_PriceTargetSummary& item) {
    FillColumns(Values(), item, kStatsFromPriceTargets);
    StoreIfChanged();
}

void CVDBRecHistStats::FillFromFMPKeyMetricsTTM(const CFMPDData_KeyMetricsTTM& item) {
    FillNumberRun(Values(), item, CFMPDData_KeyMetricsTTM::kFirstValue,
                  CFMPDData_KeyMetricsTTM::kStoredValues, kFirstKeyMetricsColumn);
    StoreIfChanged();
}

void CVDBRecHistStats::FillFromFMPRatiosTTM(const CFMPDData_RatiosTTM& item) {
    FillNumberRun(Values(), item, CFMPDData_RatiosTTM::kFirstValue, CFMPDData_RatiosTTM::kStoredValues,
                  kFirstRatiosColumn);
    StoreIfChanged();
}

void StoreFMPProfile(CVDBTableBase* symbols, CVDBTableBase* summary, CVDBTableBase* stats,
                     const CFMPData_Profile& profile) {
    const CString& symbol = profile.At(CFMPData_Profile::kSymbol).text;
    if (symbol.IsEmpty()) return;
    bool found = false;
    if (symbols) {
        auto record = LoadFMPSymbolRecord(symbols, symbol, true, found);
        if (record) {
            record->LockTable();  // a found row comes back unlocked
            record->FillFromFMPProfile(profile);
            record->UnlockTable();
        }
    }
    if (summary) {
        auto record = LoadSummaryRecord(summary, symbol, found, true);
        record->LockTable();
        record->FillFromFMPProfile(profile);
        record->UnlockTable();
    }
    if (stats) {
        auto record = LoadHistStatsRecord(stats, symbol, found, true);
        record->FillFromFMPProfile(profile);
        record->UnlockTable();
    }
}
