#include "engine/database/table_intra_dates.h"

CVDBTableIntraDates::CVDBTableIntraDates(CVDBDatabase* owner) : CVDBTableBase(owner, L"IntraDates") {
    CreateSchema();
    SetKeyColumn(kKey);
    SetOrderColumn(kDay);
}

void CVDBTableIntraDates::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTableKind(CVDBTableSchema::kTemporary);
    schema.SetTable(L"IntraDates", kCount);
    schema.AddField(kKey, L"fldAB", CVDBFieldNew::kLLong, 0, true, true);
    schema.AddField(kSymbolNumber, L"fld_Long_A", CVDBFieldNew::kLong, 0, true, false, L"fldAB >> 32");
    schema.AddField(kDay, L"fld_Long_B", CVDBFieldNew::kLong, 0, true, false, L"BIT_AND(fldAB, x'FFFFFFFF')");
    BindSchema();
}
