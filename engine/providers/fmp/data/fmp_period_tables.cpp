#include "engine/providers/fmp/data/fmp_period_tables.h"

#include <cwchar>
#include <map>
#include <mutex>

#include "engine/providers/eodhd/data/eodhd_list_store.h"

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
            keys.push_back({column.fmp.key, column.type == CVDBFieldNew::kText ? CEODHDValue::kText
                                                                              : CEODHDValue::kDouble});
        }
    }
    return keys;
}

namespace {

template <class Table, std::int32_t kKind>
std::unique_ptr<CVDBTableBase> MakePeriodTable(CVDBDatabase* owner) {
    return std::make_unique<Table>(owner, kKind);
}

// The FMP database's tables in creation order; a name without a wrapper of its own here is a
// table the FMP database shares with the EODHD layouts.
const wchar_t* const kFMPSetOrder[] = {
    L"Summary",        L"BalanceSheet_Q", L"BalanceSheet_Y",      L"IncomeStatement_Q", L"IncomeStatement_Y",
    L"CashFlow_Q",     L"CashFlow_Y",     L"Dividends",           L"HistStats",         L"Bulk_Historic",
    L"EODHDEarnings",  L"InsiderTransactions", L"Ratios_Q",       L"Ratios_Y",          L"MarketCap",
};

const CEODHDTableSetMember kFMPOwnTables[] = {
    {L"Ratios_Q", &MakePeriodTable<CVDBTableHistRatios, 'r'>},
    {L"Ratios_Y", &MakePeriodTable<CVDBTableHistRatios, 'R'>},
};

}  // namespace

void RegisterFMPTableSets() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<CEODHDTableSetMember> members;
        for (const wchar_t* name : kFMPSetOrder) {
            const CEODHDTableSetMember* member = FindEODHDTableSetMember(name);
            for (const CEODHDTableSetMember& own : kFMPOwnTables)
                if (std::wcscmp(own.name, name) == 0) member = &own;
            if (member) members.push_back(*member);
        }
        ReplaceEODHDTableSetOfKind(5, std::move(members));
    });
}
