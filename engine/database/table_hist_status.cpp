#include "engine/database/table_hist_status.h"

CVDBTableHistStatus::CVDBTableHistStatus(CVDBDatabase* owner) : CVDBTableBase(owner, L"Status") { CreateSchema(); }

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
