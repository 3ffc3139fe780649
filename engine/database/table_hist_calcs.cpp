#include "engine/database/table_hist_calcs.h"

CVDBTableHistCalcs::CVDBTableHistCalcs(CVDBDatabase* owner) : CVDBTableBase(owner, L"HistCalcs") {
    CreateSchema();
}

void CVDBTableHistCalcs::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTable(L"HistCalcs", 2);
    schema.AddField(kKey, L"fld_Long_A", CVDBFieldNew::kLong, 0, true, true);
    schema.AddField(kState, L"fld_Blob", CVDBFieldNew::kBlob, 512, false, false);
    BindSchema();
}
