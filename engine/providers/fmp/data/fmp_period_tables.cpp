#include "engine/providers/fmp/data/fmp_period_tables.h"

#include <cwchar>
#include <map>
#include <mutex>

#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/providers/fmp/data/fmp_symbols.h"

std::span<const CEODHDKey> FMPPeriodKeys(const CEODHDLayout& layout) {
    // Built once per layout; the spans handed out stay valid for the life of the process.
    static std::mutex mutex;
    static std::map<const CEODHDLayout*, std::vector<CEODHDKey>> keysOf;
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<CEODHDKey>& keys = keysOf[&layout];
    if (keys.empty()) {
        keys.push_back({L"symbol", CEODHDValue::kText});
        keys.push_back({L"date", CEODHDValue::kText});
        for (const CEODHDColumn& column : layout.columns) {
            if (column.fmp.kind != CEODHDColumnSource::kValue) continue;
            keys.push_back({column.fmp.key,
                            column.type == CVDBFieldNew::kText ? CEODHDValue::kText : CEODHDValue::kDouble});
        }
    }
    return keys;
}

CFMPDData_AnalystRatings::CFMPDData_AnalystRatings(std::unique_ptr<CJsonItem> item)
    : CFMPPeriodItem(std::move(item)) {
    if (!WalkedAnyMember()) return;
    CEODHDValue& date = At(1);
    if (date.text.Find(L"--", 1) > 0) {
        date.text.Replace(L"--", L"-0");
        date.present = true;
    }
}

namespace {

template <class Table>
std::unique_ptr<CVDBTableBase> MakeSingleTable(CVDBDatabase* owner) {
    return std::make_unique<Table>(owner);
}

template <class Table, std::int32_t kKind>
std::unique_ptr<CVDBTableBase> MakePeriodTable(CVDBDatabase* owner) {
    return std::make_unique<Table>(owner, kKind);
}

// The FMP database's tables in creation order; a name without a wrapper of its own here is a
// table the FMP database shares with the EODHD layouts.
// clang-format off
const wchar_t* const kSchwabSetOrder[] = {
    L"EODHDSymbols", L"EODHDEarnings", L"Estimates", L"OptionDate", L"OptionSymbols"};
const wchar_t* const kTradierSetOrder[] = {
    L"EODHDSymbols", L"BalanceSheet_Q", L"BalanceSheet_Y", L"IncomeStatement_Q", L"IncomeStatement_Y", L"CashFlow_Q",
    L"CashFlow_Y", L"EODHDEarnings", L"Estimates", L"OptionDate", L"OptionSymbols"};
const wchar_t* const kFMPSetOrder[] = {
    L"FMPMaster", L"FMPSymbols", L"Summary", L"BalanceSheet_Q", L"BalanceSheet_Y", L"IncomeStatement_Q",
    L"IncomeStatement_Y", L"CashFlow_Q", L"CashFlow_Y", L"Dividends", L"HistStats", L"Bulk_Historic", L"BulkSplits",
    L"EODHDEarnings", L"InsiderTransactions", L"Estimates", L"AnalystRatings", L"KeyMetrics_Q", L"KeyMetrics_Y",
    L"Ratios_Q", L"Ratios_Y", L"GrowthBalanceSheet_Q", L"GrowthBalanceSheet_Y", L"GrowthIncomeStatement_Q",
    L"GrowthIncomeStatement_Y", L"GrowthCashFlow_Q", L"GrowthCashFlow_Y", L"GrowthFinancials_Q",
    L"GrowthFinancials_Y", L"MarketCap",
};

const CEODHDTableSetMember kFMPOwnTables[] = {
    {L"FMPMaster", &MakeSingleTable<CVDBTableFMPMaster>},
    {L"FMPSymbols", &MakeSingleTable<CVDBTableHistFMPSymbols>},
    {L"BulkSplits", &MakeSingleTable<CVDBTableBulkSplits>},
    {L"Estimates", &MakeSingleTable<CVDBTableHistEstimates>},
    {L"AnalystRatings", &MakeSingleTable<CVDBTableHistAnalystRatings>},
    {L"KeyMetrics_Q", &MakePeriodTable<CVDBTableHistKeyMetrics, 'u'>},
    {L"KeyMetrics_Y", &MakePeriodTable<CVDBTableHistKeyMetrics, 'U'>},
    {L"Ratios_Q", &MakePeriodTable<CVDBTableHistRatios, 'r'>},
    {L"Ratios_Y", &MakePeriodTable<CVDBTableHistRatios, 'R'>},
    {L"GrowthBalanceSheet_Q", &MakePeriodTable<CVDBTableGrowthBalanceSheet, 'g'>},
    {L"GrowthBalanceSheet_Y", &MakePeriodTable<CVDBTableGrowthBalanceSheet, 'G'>},
    {L"GrowthIncomeStatement_Q", &MakePeriodTable<CVDBTableGrowthIncomeStatement, 'j'>},
    {L"GrowthIncomeStatement_Y", &MakePeriodTable<CVDBTableGrowthIncomeStatement, 'J'>},
    {L"GrowthCashFlow_Q", &MakePeriodTable<CVDBTableGrowthCashFlow, 'h'>},
    {L"GrowthCashFlow_Y", &MakePeriodTable<CVDBTableGrowthCashFlow, 'H'>},
    {L"GrowthFinancials_Q", &MakePeriodTable<CVDBTableGrowthFinancials, 'k'>},
    {L"GrowthFinancials_Y", &MakePeriodTable<CVDBTableGrowthFinancials, 'K'>},
};
// clang-format on

}  // namespace

namespace {

// The members of the names: this library's own tables, else the shared layouts'.
std::vector<CEODHDTableSetMember> MembersNamed(std::span<const wchar_t* const> names) {
    std::vector<CEODHDTableSetMember> members;
    for (const wchar_t* name : names) {
        const CEODHDTableSetMember* member = FindEODHDTableSetMember(name);
        for (const CEODHDTableSetMember& own : kFMPOwnTables)
            if (std::wcscmp(own.name, name) == 0) member = &own;
        if (member) members.push_back(*member);
    }
    return members;
}

}  // namespace

void RegisterFMPTableSets() {
    static std::once_flag once;
    std::call_once(once, [] {
        ReplaceEODHDTableSetOfKind(5, MembersNamed(kFMPSetOrder));
        ReplaceEODHDTableSetOfKind(6, MembersNamed(kSchwabSetOrder));
        ReplaceEODHDTableSetOfKind(7, MembersNamed(kTradierSetOrder));
    });
}

bool CVDBRecFMPPeriod::WalksStoredFromNewest(std::span<const CEODHDEntry* const> entries) const {
    return entries.size() > 1 &&
           EODHDDayOf(entries.front()->Text(L"date")) > EODHDDayOf(entries.back()->Text(L"date"));
}
