#include "engine/database/rec_transactions.h"

namespace {
// What the record holds in each column (activity id as an integer; commission, price and
// quantity as numbers, whatever their stored columns are).
constexpr std::int32_t kKinds[CVDBTableTransactions::kCount] = {
    CVDBFieldValNew::kText,   CVDBFieldValNew::kDouble, CVDBFieldValNew::kLong,   CVDBFieldValNew::kText,
    CVDBFieldValNew::kText,   CVDBFieldValNew::kText,   CVDBFieldValNew::kText,   CVDBFieldValNew::kText,
    CVDBFieldValNew::kText,   CVDBFieldValNew::kText,   CVDBFieldValNew::kDouble, CVDBFieldValNew::kText,
    CVDBFieldValNew::kDouble, CVDBFieldValNew::kText,   CVDBFieldValNew::kDouble, CVDBFieldValNew::kDouble,
    CVDBFieldValNew::kText,   CVDBFieldValNew::kText};
}  // namespace

CVDBRecTransactions::CVDBRecTransactions() : CVDBRecOwnedValues(CVDBTableTransactions::kCount) {
    for (std::int32_t column = 0; column < CVDBTableTransactions::kCount; ++column)
        AddValue(column, kKinds[column], column <= CVDBTableTransactions::kDateTime);
}

std::unique_ptr<CVDBRecTransactions> NewTransactionRecord(CVDBTableTransactions* table,
                                                          const CString& account, double dateTime,
                                                          bool& found) {
    auto record = std::make_unique<CVDBRecTransactions>();
    record->SetTable(table);
    found = false;
    record->LockTable();
    record->StartNewRecord();
    record->SetKeyValue(CVDBTableTransactions::kAccount, account);
    record->SetKeyValue(CVDBTableTransactions::kDateTime, dateTime);
    return record;
}

bool CVDBRecTransactions::FillFromBroker(const CTransactionRowValues& values) {
    // Columns by their place in the table: timeStr 3, Tradetype 4, netAmount 10, type 11,
    // commission 12, description 13, price 14, quantity 15, symbol 16, jovType 17.
    SetText(3, values.timeText);
    SetText(4, values.tradeType);
    SetDouble(10, values.netAmount);
    SetText(11, values.type);
    SetDouble(12, values.commission);
    SetText(13, values.description);
    SetDouble(14, values.price);
    SetDouble(15, values.quantity);
    SetText(16, values.symbol);
    SetText(17, values.eventLabel);
    // activityId 2, status 5, subAccount 6, tradeDate 7, positionId 8, orderId 9.
    if (values.schwab) {
        SetLong(2, values.schwab->activityId);
        SetText(5, values.schwab->status);
        SetText(6, values.schwab->subAccount);
        SetText(7, values.schwab->tradeDate);
        SetText(8, values.schwab->positionId);
        SetText(9, values.schwab->orderId);
    }
    return StoreWhenChanged();
}
