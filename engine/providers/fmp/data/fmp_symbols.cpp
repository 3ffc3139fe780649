#include "engine/providers/fmp/data/fmp_symbols.h"

#include "engine/database/field_value.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_text_helpers.h"

namespace {

constexpr CEODHDKey kSymbolKeys[] = {
    {L"symbol", CEODHDValue::kText},
    {L"name", CEODHDValue::kText},
    {L"exchange", CEODHDValue::kText, L"stockExchange"},
    {L"exchangeShortName", CEODHDValue::kText},
    {L"type", CEODHDValue::kText},
    {L"price", CEODHDValue::kDouble},
    {L"currency", CEODHDValue::kText},
};

}  // namespace

CFMPData_Symbol::CFMPData_Symbol(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kSymbolKeys) {
    if (!WalkedAnyMember()) return;
    DecodeHtmlEntities(At(kName).text);
    const CString& shortName = At(kExchangeShortName).text;
    for (const wchar_t* kind : {L"INDEX", L"CRYPTO", L"FOREX", L"COMMODITY"}) {
        if (shortName == kind) {
            At(kType).text = kind;
            At(kType).present = true;
        }
    }
}

std::unique_ptr<CVDBRecFMPSymbols> LoadFMPSymbolRecord(CVDBTableBase* table, const CString& symbol,
                                                       bool create, bool& found) {
    return LoadKeyedRecord<CVDBRecFMPSymbols>(table, symbol, create, found);
}

bool CVDBRecBulkSplits::FillFromSplit(const CFMPData_Splits& split, bool newRow) {
    if (newRow) StartNewRow(split.dateDay);
    CVDBFieldValArray& values = Values();
    static_cast<CVDBFieldValNewDouble*>(values.Slot(kRatio))->SetIfDifferent(split.ratio);
    static_cast<CVDBFieldValNewCString*>(values.Slot(kReason))->SetIfDifferent(split.label);
    return HasChanges();
}

int CVDBRecBulkSplits::StoreSplitList(std::span<const std::unique_ptr<CFMPData_Splits>> splits,
                                      std::int32_t& lastDay) {
    lastDay = 0;
    if (splits.empty() || !GetTable()) return 0;
    CEODHDStoreScope scope(*GetTable());
    int added = 0;
    for (const auto& split : splits) {
        FillFromSplit(*split, true);
        Store();
        lastDay = split->dateDay;
        ++added;
    }
    return added;
}

bool StoreBulkSplit(CVDBTableBase* table, const CFMPData_Splits& split, bool& added) {
    added = false;
    const CString& symbol = split.At(CFMPData_Splits::kSymbol).text;
    if (!table || symbol.IsEmpty() || split.dateDay <= 0) return false;
    CVDBRecBulkSplits record;
    record.SetTable(table);
    const bool found = record.FindByKeyAndNumber(symbol, split.dateDay);
    if (found) {
        record.GoToSelectionItem(0);
    } else {
        record.Values().SetKeyText(symbol);
    }
    added = !found;
    const bool changed = record.FillFromSplit(split, !found);
    if (changed) record.Store();
    return changed;
}
