#include "engine/database/table_hist_dividends.h"

CVDBTableHistDividends::CVDBTableHistDividends(CVDBDatabase* owner)
    : CVDBTableCorporateActions(owner, L"Dividends") {
    CreateSchema();
}

void CVDBTableHistDividends::CreateSchema() {
    CVDBTableSchema& s = GetSchema();
    s.SetTable(L"Dividends", kColumnCount);
    DeclareKeyColumns();
    s.AddField(kPaidDate, L"fld_Long_L1", CVDBFieldNew::kLong, 0, false, false);
    s.AddField(kRecordDate, L"fld_Long_L2Rec", CVDBFieldNew::kLong, 0, false, false);
    s.AddField(kDeclaredDate, L"fld_Long_L3Decl", CVDBFieldNew::kLong, 0, false, false);
    s.AddField(kType, L"fld_String_Type", CVDBFieldNew::kText, 55, false, false);
    s.AddField(kAmount, L"dDivAmount", CVDBFieldNew::kDouble, 0, false, false);
    s.AddField(kFrankedPercent, L"dFrankedPcnt", CVDBFieldNew::kDouble, 0, false, false);
    s.AddField(kSecondAmount, L"dDivAmount2", CVDBFieldNew::kDouble, 0, false, false);
    s.AddField(kFlag, L"fld_String_Flag", CVDBFieldNew::kText, 10, false, false);
    s.AddField(kQualified, L"fld_String_Qualified", CVDBFieldNew::kText, 10, false, false);
    s.AddField(kAdjustedAmount, L"fld_dAdj", CVDBFieldNew::kDouble, 0, false, false);
    s.AddField(kCountry, L"fld_String_Country", CVDBFieldNew::kText, 2, false, false);
    s.AddField(kCurrency, L"fld_String_Currency", CVDBFieldNew::kText, 2, false, false);
    s.AddField(kYield, L"dYield", CVDBFieldNew::kDouble, 0, false, false);
    // The symbol's Symbols columns, read by the grid cursors through a join.
    s.AddJoinedColumn(17, L"fld_String_XA");
    s.AddJoinedColumn(18, L"fld_Long_XK");
    s.AddJoinedColumn(19, L"fld_String_Exchange");
    s.AddJoinedColumn(20, L"fld_String_Name");
    BindSchema();
}
