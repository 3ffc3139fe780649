#include "engine/database/table_intra_ohlcv.h"

CVDBTableIntraOHLCV::CVDBTableIntraOHLCV(CVDBDatabase* owner) : CVDBTableBase(owner, L"IntraOHLCV") {
    CreateSchema();
    SetKeyColumn(kKey);
    SetOrderColumn(kTimeRef);
}

void CVDBTableIntraOHLCV::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTableKind(CVDBTableSchema::kTemporary);
    schema.SetTable(L"IntraOHLCV", kCount);
    schema.AddField(kKey, L"fldAB", CVDBFieldNew::kLLong, 0, true, false);
    schema.AddField(kSymbolNumber, L"fld_Long_A", CVDBFieldNew::kLong, 0, true, false, L"fldAB >> 32");
    schema.AddField(kDay, L"fld_Long_B", CVDBFieldNew::kLong, 0, true, false, L"BIT_AND(fldAB, x'FFFFFFFF')");
    schema.AddField(kInterval, L"fld_Interval", CVDBFieldNew::kLong, 0, false, false);
    schema.AddField(kIsRegularHours, L"fld_IsRTH", CVDBFieldNew::kBool, 0, true, false);
    schema.AddField(kTimeRef, L"fld_TimeRef", CVDBFieldNew::kLong, 0, true, false);
    static const wchar_t* const kDoubles[] = {L"fld_Open",          L"fld_High",       L"fld_Low",
                                              L"fld_Close",         L"fld_PriorClose", L"fld_Change",
                                              L"fld_ChangePercent", L"fld_Volume",     L"fld_TotalVolume",
                                              L"fld_TypicalPrice",  L"fld_VWAP"};
    for (std::int32_t i = 0; i < 11; ++i)
        schema.AddField(kOpen + i, kDoubles[i], CVDBFieldNew::kDouble, 0, false, false);
    BindSchema();
}
