#include "engine/database/table_hist_status.h"

#include "engine/database/framework_error.h"
#include "engine/database/lock_holder.h"

CVDBTableHistStatus::CVDBTableHistStatus(CVDBDatabase* owner) : CVDBTableBase(owner, L"Status") {
    CreateSchema();
}

void CVDBTableHistStatus::CreateSchema() {
    CVDBTableSchema& s = GetSchema();
    s.SetTable(L"Status", kColumnCount);
    s.AddField(kKey, L"KeyStringCode", CVDBFieldNew::kText, 25, true, true);
    s.AddField(kStartDate, L"fld_Long_StartDate", CVDBFieldNew::kLong, 0, false, false);
    s.AddField(kEndDate, L"fld_Long_EndDate", CVDBFieldNew::kLong, 0, false, false);
    s.AddField(kPeriods, L"fld_Long_NoOfPeriods", CVDBFieldNew::kLong, 0, false, false);
    SetKeyColumn(kKey);
    BindSchema();
}

bool CVDBTableHistStatus::HasKey(const CString& key) {
    return jov::database::GuardedCall("status key", false, [&] {
        return GetKitTable() && !GetKitTable()->FindValue("KeyStringCode", key.Left(24).ToUtf8()).empty();
    });
}

bool CVDBTableHistStatus::ResetRow(const CString& key) {
    if (!GetOwner() || !GetKitTable()) return false;
    CVDBLockHolder guard(*GetOwner(), CVDBLockHolder::kTable);
    guard.Lock();
    return jov::database::GuardedCall("status row", false, [&] {
        jov::database::kit::KitTable& kit = *GetKitTable();
        const std::string text = key.Left(24).ToUtf8();
        const RecIdSet found = kit.FindValue("KeyStringCode", text);
        static const char* const kNumbers[] = {"fld_Long_StartDate", "fld_Long_EndDate",
                                               "fld_Long_NoOfPeriods"};
        kit.SetBlank();
        if (found.empty()) {
            kit.PutValue("KeyStringCode", text);
            for (const char* column : kNumbers) kit.PutValue(column, 0);
            kit.AddRecord();
            return true;
        }
        if (!kit.SetCurrentRecId(found.front())) return false;
        bool changed = false;
        for (const char* column : kNumbers) {
            if (kit.CurrentValue(column).AsInt64() == 0) continue;
            kit.PutValue(column, 0);
            changed = true;
        }
        if (changed) kit.UpdateRecord();
        return true;
    });
}
