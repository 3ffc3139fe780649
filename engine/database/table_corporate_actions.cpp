#include "engine/database/table_corporate_actions.h"

#include <algorithm>

#include "engine/database/framework_error.h"
#include "engine/database/period_code.h"

using jov::database::kit::KitBound;
using jov::database::kit::KitRange;
using jov::database::kit::KitValue;

CVDBTableCorporateActions::CVDBTableCorporateActions(CVDBDatabase* owner, const CString& tableName)
    : CVDBTableBase(owner, tableName) {}

void CVDBTableCorporateActions::DeclareKeyColumns() {
    CVDBTableSchema& s = GetSchema();
    s.AddField(kKey, L"fldAB", CVDBFieldNew::kLLong, 0, true, true);
    s.AddField(kSymbolId, L"fld_Long_A", CVDBFieldNew::kLong, 0, true, false, L"fldAB >> 32");
    s.AddField(kDate, L"fld_Long_B", CVDBFieldNew::kLong, 0, true, false, L"BIT_AND(fldAB, x'FFFFFFFF')");
    SetKeyColumn(kKey);
    SetOrderColumn(kDate);
}

CVDBTableBase::RecIdSet CVDBTableCorporateActions::Range(std::int32_t symbolId, std::int32_t lowDay,
                                                         bool lowIncluded, std::int32_t highDay) {
    if (!GetKitTable() || lowDay > highDay) return {};
    KitRange range;
    range.low = KitBound{KitValue(HistoryRowKey(symbolId, lowDay)), lowIncluded};
    range.high = KitBound{KitValue(HistoryRowKey(symbolId, highDay)), true};
    return GetKitTable()->FindRange("fldAB", range);
}

CVDBTableBase::RecIdSet CVDBTableCorporateActions::SelectSymbol(std::int32_t symbolId) {
    return jov::database::GuardedCall("corporate actions of a symbol", RecIdSet{},
                                      [&] { return Range(symbolId, 1, true, kLatestDay); });
}

std::int32_t CVDBTableCorporateActions::GetDateIndex(std::int32_t symbolId, std::int32_t date) {
    if (date < 1) return 0;
    return jov::database::GuardedCall("corporate action date index", 0, [&] {
        const RecIdSet later = Range(symbolId, std::min(date, kLatestDay), false, kLatestDay);
        return -1 - static_cast<std::int32_t>(later.size());
    });
}

bool CVDBTableCorporateActions::FindFirstOnOrAfter(std::int32_t symbolId, std::int32_t date, RecId& recId) {
    return jov::database::GuardedCall("corporate action on or after", false, [&] {
        const RecIdSet found = Range(symbolId, std::max(date, 1), true, std::min(date + 9999, kLatestDay));
        if (found.empty()) return false;
        recId = found.front();
        return true;
    });
}

CVDBTableBase::RecIdSet CVDBTableCorporateActions::SelectUpTo(std::int32_t symbolId, std::int32_t date) {
    return jov::database::GuardedCall("corporate actions up to", RecIdSet{},
                                      [&] { return Range(symbolId, 1, true, std::min(date, kLatestDay)); });
}

void CVDBTableCorporateActions::DeleteSymbol(std::int32_t symbolId) {
    jov::database::GuardedCall("corporate actions deleted", false, [&] {
        const RecIdSet rows = Range(symbolId, 1, true, kLatestDay);
        if (!rows.empty()) GetKitTable()->DeleteRecords(rows);
        return true;
    });
}

std::int32_t CVDBTableCorporateActions::GetDateOfRecord(RecId recId) {
    return jov::database::GuardedCall("corporate action date", 0, [&] {
        if (!GetKitTable()) return 0;
        return static_cast<std::int32_t>(GetKitTable()->ValueOf(recId, "fldAB").AsInt64() & 0xFFFFFFFF);
    });
}
