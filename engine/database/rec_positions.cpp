#include "engine/database/rec_positions.h"

#include "engine/database/selection.h"

CVDBRecPositions::CVDBRecPositions() : CVDBRecOwnedValues(CVDBTablePositions::kCount) {
    for (std::int32_t column = 0; column < CVDBTablePositions::kCount; ++column)
        AddValue(column, CVDBTablePositions::ColumnType(column), column <= CVDBTablePositions::kSymbol);
}

void CVDBRecPositions::StartNew(const CString& broker, const CString& account, const CString& symbol) {
    StartNewRecord();
    SetKeyValue(CVDBTablePositions::kBroker, broker);
    SetKeyValue(CVDBTablePositions::kAccount, account);
    SetKeyValue(CVDBTablePositions::kSymbol, symbol);
}

std::unique_ptr<CVDBRecPositions> LoadPositionRecord(CVDBTablePositions* table, const CString& broker,
                                                     const CString& account, const CString& symbol,
                                                     bool& found) {
    auto record = std::make_unique<CVDBRecPositions>();
    record->SetTable(table);
    found = false;
    record->LockTable();
    std::unique_ptr<CVDBSelection> selection;
    if (table && table->GetKitTable() && !account.IsEmpty()) {
        selection = table->FindPosition(broker, account, symbol);
        found = selection && selection->Count() > 0;
    }
    if (found) {
        record->SetRecId(selection->GetRecId());
        // A row that cannot be made current leaves the record as it was, not new.
        if (table->GoToRecord(record.get())) record->Load();
        return record;
    }
    record->StartNew(broker, account, symbol);
    return record;
}

bool CVDBRecPositions::UpdateFromPosition(const CPositionRowValues& values) {
    // Columns by their place in the table (see CVDBTablePositions' schema).
    if (values.hasAccount) SetText(3, values.accountType);
    SetDouble(4, values.quantity);
    SetDouble(5, values.purchasePrice);
    SetDouble(6, values.fees);
    SetDouble(7, values.cost);
    SetDouble(33, values.lastPrice);
    SetDouble(34, values.value);
    SetDouble(35, values.gain);
    SetDouble(36, values.gainPercent);
    SetDouble(37, values.dayGain);
    SetDouble(38, values.dayGainPercent);
    SetText(39, values.symbolName);
    SetText(8, values.cusip);
    SetDouble(11, values.averagePrice);
    SetDouble(14, values.longQuantity);
    SetLong(18, values.instrumentId);
    SetText(20, values.instrumentType);
    SetText(32, values.dateAcquired);
    return StoreWhenChanged();
}
