#include "engine/providers/eodhd/data/eodhd_statistics_and_bulk.h"

#include "engine/database/table_base.h"
#include "engine/providers/eodhd/data/eodhd_list_store.h"

namespace {

constexpr CEODHDValue::Kind T = CEODHDValue::kText;
constexpr CEODHDValue::Kind D = CEODHDValue::kDouble;

const CEODHDKey kBulkKeys[] = {{L"code", T},       {L"exchange_short_name", T},
                               {L"date", T},       {L"open", D},
                               {L"high", D},       {L"low", D},
                               {L"close", D},      {L"adjusted_close", D},
                               {L"volume", D},     {L"name", T},
                               {L"MarketCapitalization", D}, {L"ema_50d", D},
                               {L"ema_200d", D},   {L"hi_250d", D},
                               {L"lo_250d", D},    {L"avgvol_14d", D},
                               {L"avgvol_50d", D}, {L"avgvol_200d", D},
                               {L"type", T},       {L"Beta", D}};

}  // namespace

JOV_EODHD_ENTRY_KEYS(CEODHDData_HistoricBulk, kBulkKeys) {}

CString CEODHDData_HistoricBulk::SymbolKey() const {
    const CString& code = Text(L"code");
    const CString& exchange = Text(L"exchange_short_name");
    return code.IsEmpty() || exchange.IsEmpty() ? CString() : code + L"." + exchange;
}

bool CVDBRecEODHDOther::SelectBySymbol(const CString& symbol) {
    if (symbol.IsEmpty()) return false;
    if (FindByKey(symbol) && GoToSelectionItem(0)) return true;
    Values().SetKeyText(symbol);
    SetRecId(0);
    return false;
}

void CVDBRecEODHDOther::UpdateFromFundamentals(const CEODHDData_Fundamentals& document) {
    // Each section fills only the columns whose keys it has.
    if (document.highlights) FillFromEODHD(*document.highlights);
    if (document.sharesStats) FillFromEODHD(*document.sharesStats);
    if (document.technicals) FillFromEODHD(*document.technicals);
    StoreWhenChanged();
}

void StoreEODHDStatistics(CVDBTableBase* table, const CString& symbol, const CEODHDData_Fundamentals& document) {
    if (!table || symbol.IsEmpty()) return;
    CEODHDStoreScope scope(*table);
    CVDBRecEODHDOther record;
    record.SetTable(table);
    record.SelectBySymbol(symbol);
    record.UpdateFromFundamentals(document);
}

bool StoreHistoricBulk(CVDBTableBase* table, const CEODHDData_HistoricBulk& item) {
    const CString symbol = item.SymbolKey();
    const std::int32_t day = EODHDDayOf(item.Text(L"date"));
    if (!table || symbol.IsEmpty() || day <= 0) return false;
    CEODHDStoreScope scope(*table);
    CVDBRecHistoricBulk record;
    record.SetTable(table);
    if (!record.FindByKeyAndNumber(symbol, day)) {
        record.SetRecId(0);
        record.StartNewRow(day);  // keeps the symbol the find set
    }
    if (!record.FillFromEODHD(item) && !record.HasChanges()) return false;
    return record.Store();
}
