#include "engine/database/table_symbols.h"

#include "engine/database/framework_error.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/database/lock_holder.h"
#include "engine/database/period_code.h"
#include "engine/database/rec_hist_symbol.h"

namespace {

using namespace symbols_columns;

const wchar_t kPeriodLetters[] = {L'D', L'W', L'M', L'I'};

CString PeriodColumnName(int p, int n) {
    CString name;
    if (p == 0 && n <= 3)
        name.Format(L"fld_Long_XD%02d", n);
    else
        name.Format(L"X%lc%02d", kPeriodLetters[p], n);
    return name;
}

// The status text of one period as the grids show it. State 60 (flagged again while handed
// out) shows its own text; the stored spelling is kept as the grids have always shown it.
CString StatusExpression(const wchar_t* keep, const wchar_t* availability, const wchar_t* state,
                         const wchar_t* complete) {
    CString e;
    e.Format(
        L"IF(%ls = 0,'',IF(%ls = 2,'#NA',IF(%ls = 0,IF(%ls = 1,'OK(E)','OK'),"
        L"IF(%ls = 3,'CALC',IF(%ls = 5,'PROCESSING',IF(%ls = 60,'PROCESING (FLAG)',"
        L"IF(%ls = 10,'FLAG',IF(%ls = 20,'PRIORITY',IF(%ls = 30,'REFRESH',"
        L"IF(%ls = 50,'FLAG ALL','-'))))))))))",
        keep, availability, state, complete, state, state, state, state, state, state, state);
    return e;
}

const wchar_t* const kDataKindColumns[kDataKindStatusCount] = {L"Status_Dividends",
                                                               L"Status_MarketCap",
                                                               L"Status_Splits",
                                                               L"Status_Balancesheetq",
                                                               L"Status_Balancesheety",
                                                               L"Status_Incomestatementq",
                                                               L"Status_Incomestatementy",
                                                               L"Status_Cashflowq",
                                                               L"Status_Cashflowy",
                                                               L"Status_Estimatesq",
                                                               L"Status_Targetsummary",
                                                               L"Status_Analystratings",
                                                               L"Status_Keymetricsq",
                                                               L"Status_Keymetricsy",
                                                               L"Status_Keymetrics_ttm",
                                                               L"Status_Ratiosq",
                                                               L"Status_Ratiosy",
                                                               L"Status_Ratios_ttm",
                                                               L"Status_Growthbalancesheetq",
                                                               L"Status_Growthbalancesheety",
                                                               L"Status_Growthincomestatementq",
                                                               L"Status_Growthincomestatementy",
                                                               L"Status_Growthcashflowq",
                                                               L"Status_Growthcashflowy",
                                                               L"Status_Growthfinancialsq",
                                                               L"Status_Growthfinancialsy",
                                                               L"Status_Profile_onecompany",
                                                               L"Status_Insider_onecompany",
                                                               L"Status_Earnings_onecompany",
                                                               L"Status_HistoricOptions"};

}  // namespace

CVDBTableSymbols::CVDBTableSymbols(CVDBDatabase* owner, std::int32_t historicSourceId)
    : CVDBTableBase(owner, L"Symbols"), sourceId_(historicSourceId) {
    CreateSchema();
    SetKeyColumn(kSymbol);
}

void CVDBTableSymbols::CreateSchema() {
    CVDBTableSchema& s = GetSchema();
    s.SetTable(L"Symbols", kCount);
    s.AddField(kSymbol, L"fld_String_XA", CVDBFieldNew::kText, 56, true, true);
    s.AddField(kSymbolId, L"fld_Long_XK", CVDBFieldNew::kLong, 0, true, true);
    s.AddField(2, L"fld_Bool_XD", CVDBFieldNew::kBool, 0, false, false);
    s.AddField(3, L"fld_Bool_XW", CVDBFieldNew::kBool, 0, false, false);
    s.AddField(4, L"fld_Bool_XM", CVDBFieldNew::kBool, 0, false, false);
    s.AddField(5, L"fld_Bool_XX", CVDBFieldNew::kBool, 0, false, false);
    s.AddField(kOverallState, L"fld_Long_XC", CVDBFieldNew::kLong, 0, true, false);
    for (int p = 0; p < 4; ++p)
        for (int n = 0; n < kValuesPerPeriod; ++n)
            s.AddField(PeriodColumn(p, n), PeriodColumnName(p, n),
                       n == 4 ? CVDBFieldNew::kDouble : CVDBFieldNew::kLong, 0, false, false);
    const wchar_t* const counters[] = {L"XX00", L"XX01", L"XX02", L"XX03", L"XX05", L"XX06", L"XX07"};
    for (int i = 0; i < 7; ++i)
        s.AddField(kFirstCounter + i, counters[i], CVDBFieldNew::kLong, 0, false, false);
    s.AddField(kName, L"fld_String_Name", CVDBFieldNew::kText, 180, false, false);
    s.AddField(kExchange, L"fld_String_Exchange", CVDBFieldNew::kText, 56, false, false);
    for (int i = 0; i < kDataKindStatusCount; ++i)
        s.AddField(kFirstDataKindStatus + i, kDataKindColumns[i], CVDBFieldNew::kLong, 0, false, false);
    s.AddField(98, L"Calc001", CVDBFieldNew::kLong, 0, false, false,
               L"IF(fld_Long_XD00 > XW00,IF(fld_Long_XD00 > XM00,fld_Long_XD00,XM00),IF(XW00>XM00,XW00,"
               L"IF(XM00 > fld_Long_XD00,XM00,fld_Long_XD00)))");
    s.AddField(99, L"Calc002", CVDBFieldNew::kDouble, 0, false, false,
               L"IF(XD04 > XW04,IF(XD04 > XM04,XD04,XM04),IF(XW04>XM04,XW04,IF(XM04 > XD04,XM04,XD04)))");
    s.AddField(100, L"Calc003", CVDBFieldNew::kText, 56, false, false,
               StatusExpression(L"fld_Bool_XD", L"XD10", L"XD11", L"fld_Long_XD01"));
    s.AddField(101, L"Calc004", CVDBFieldNew::kText, 56, false, false,
               StatusExpression(L"fld_Bool_XW", L"XW10", L"XW11", L"XW01"));
    s.AddField(102, L"Calc005", CVDBFieldNew::kText, 56, false, false,
               StatusExpression(L"fld_Bool_XM", L"XM10", L"XM11", L"XM01"));
    s.AddField(103, L"Calc006", CVDBFieldNew::kText, 56, false, false,
               StatusExpression(L"fld_Bool_XX", L"XI10", L"XI11", L"XI01"));
    BindSchema();
}

std::unique_ptr<CVDBRecHistSymbol> CVDBTableSymbols::GetSymbolRecord(const CString& symbol, bool addIfMissing,
                                                                     CHistSymbolIndex& index) {
    if (!symbol.IsEmpty() && symbol[0] == L'!') return nullptr;
    auto record = std::make_unique<CVDBRecHistSymbol>(sourceId_);
    record->SetTable(this);
    // One lock over the lookup and the id: two threads adding one symbol cannot both add it,
    // and ids are never given out twice.
    std::unique_ptr<CVDBLockHolder> guard;
    if (GetOwner()) {
        guard = std::make_unique<CVDBLockHolder>(*GetOwner(), CVDBLockHolder::kTable);
        guard->Lock();
    }
    if (record->FindByKey(symbol) && record->GoToSelectionItem(0)) {
        record->RememberLoadedStates();
    } else if (addIfMissing) {
        record->Values().SetKeyText(symbol);
        record->SetSymbolId(index.TakeNextSymbolId());
    } else {
        record.reset();
    }
    if (record) record->UnlockTable();
    return record;
}

void CVDBTableSymbols::GetCountAndMaxId(std::int32_t& count, std::int32_t& highestId) {
    count = 0;
    highestId = kFirstSymbolIdBase;
    if (!GetOwner()) return;
    CVDBLockHolder guard(*GetOwner(), CVDBLockHolder::kTable);
    guard.Lock();
    jov::database::GuardedCall("count symbols", [&] {
        jov::database::kit::KitTable* kit = GetKitTable();
        if (!kit) return;
        const RecIdSet all = kit->SelectAll();
        if (all.empty()) return;
        const RecIdSet sorted = kit->Sort(all, {{"fld_Long_XK", false}});
        count = static_cast<std::int32_t>(sorted.size());
        highestId = static_cast<std::int32_t>(kit->ValueOf(sorted.front(), "fld_Long_XK").AsInt64());
    });
}
