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
                                                     const CString& account, const CString& symbol, bool& found) {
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
