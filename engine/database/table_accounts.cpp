#include "engine/database/table_accounts.h"

CVDBTableAccounts::CVDBTableAccounts(CVDBDatabase* owner) : CVDBTableBase(owner, L"Accounts") {
    CreateSchema();
    SetKeyColumn(0);
}

void CVDBTableAccounts::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTable(L"Accounts", kCount);
    schema.AddField(0, L"Source", CVDBFieldNew::kText, 10, true, false);
    schema.AddField(1, L"Account", CVDBFieldNew::kText, 25, true, false);
    schema.AddField(2, L"Description", CVDBFieldNew::kText, 180, false, false);
    schema.AddField(3, L"AccountType", CVDBFieldNew::kText, 30, false, false);
    schema.AddField(4, L"AccountRoundTrips", CVDBFieldNew::kLong, 0, false, false);
    schema.AddField(5, L"isDayTrader", CVDBFieldNew::kBool, 0, false, false);
    schema.AddField(6, L"isClosingOnlyRestricted", CVDBFieldNew::kBool, 0, false, false);
    schema.AddField(7, L"date_created", CVDBFieldNew::kText, 30, false, false);
    schema.AddField(8, L"option_level", CVDBFieldNew::kText, 30, false, false);
    schema.AddField(9, L"status", CVDBFieldNew::kLong, 0, false, false);
    // Spelled so in the stored schema.
    schema.AddField(10, L"ast_update_date", CVDBFieldNew::kText, 30, false, false);
    BindSchema();
}
