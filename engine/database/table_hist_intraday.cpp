#include "engine/database/table_hist_intraday.h"

CVDBTableHistIntraday::CVDBTableHistIntraday(CVDBDatabase* owner)
    : CVDBTableBase(owner, L"HistDataIntraday") {
    CreateSchema();
    SetKeyColumn(kKey);
    SetOrderColumn(kDay);
}

void CVDBTableHistIntraday::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTable(L"HistDataIntraday", kCount);
    schema.AddField(kKey, L"fldAB", CVDBFieldNew::kLLong, 0, true, true);
    schema.AddField(kSymbolNumber, L"fld_Long_A", CVDBFieldNew::kLong, 0, true, false, L"fldAB >> 32");
    schema.AddField(kDay, L"fld_Long_B", CVDBFieldNew::kLong, 0, true, false, L"BIT_AND(fldAB, x'FFFFFFFF')");
    schema.AddField(kBlock, L"fld_Blob", CVDBFieldNew::kBlob, 512, false, false);
    BindSchema();
}
