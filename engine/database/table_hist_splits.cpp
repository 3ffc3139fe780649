#include "engine/database/table_hist_splits.h"

CVDBTableHistSplits::CVDBTableHistSplits(CVDBDatabase* owner) : CVDBTableCorporateActions(owner, L"Splits") {
    CreateSchema();
}

void CVDBTableHistSplits::CreateSchema() {
    CVDBTableSchema& s = GetSchema();
    s.SetTable(L"Splits", kColumnCount);
    DeclareKeyColumns();
    s.AddField(kType, L"fld_Long_L1", CVDBFieldNew::kLong, 0, false, false);
    s.AddField(kFactor, L"dFactor1", CVDBFieldNew::kDouble, 0, false, false);
    s.AddField(kReason, L"fld_String_S1", CVDBFieldNew::kText, 256, false, false);
    s.AddField(kSecondType, L"fld_Long_L2", CVDBFieldNew::kLong, 0, false, false);
    s.AddField(kSecondFactor, L"dFactor2", CVDBFieldNew::kDouble, 0, false, false);
    s.AddField(kSecondReason, L"fld_String_S2", CVDBFieldNew::kText, 256, false, false);
    BindSchema();
}
