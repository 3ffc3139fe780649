#include "engine/database/table_transactions.h"

CVDBTableTransactions::CVDBTableTransactions(CVDBDatabase* owner, const CString& tableName)
    : CVDBTableBase(owner, tableName), name_(tableName) {
    CreateSchema();
    SetKeyColumn(kAccount);
    SetOrderColumn(kDateTime);
}

CVDBTableTransactions::CVDBTableTransactions(jov::database::kit::KitDatabase& database,
                                             const CString& tableName)
    : CVDBTableBase(nullptr, tableName), name_(tableName) {
    CreateSchema();
    GetSchema().CreateTable(database);
}

void CVDBTableTransactions::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTable(name_, kCount);
    schema.AddField(kAccount, L"Account", CVDBFieldNew::kText, 25, true, false);
    schema.AddField(kDateTime, L"jovDateTime", CVDBFieldNew::kDouble, 0, true, false);
    static const wchar_t* const kTexts[] = {L"activityId", L"timeStr",   L"Tradetype",  L"status",
                                            L"subAccount", L"tradeDate", L"positionId", L"orderId"};
    for (std::int32_t i = 0; i < 8; ++i)
        schema.AddField(kActivityId + i, kTexts[i], CVDBFieldNew::kText, 30, false, false);
    schema.AddField(10, L"netAmount", CVDBFieldNew::kDouble, 0, false, false);
    static const wchar_t* const kRest[] = {L"type",     L"commission", L"description", L"price",
                                           L"quantity", L"symbol",     L"jovType"};
    for (std::int32_t i = 0; i < 7; ++i)
        schema.AddField(11 + i, kRest[i], CVDBFieldNew::kText, 30, false, false);
    BindSchema();
}
