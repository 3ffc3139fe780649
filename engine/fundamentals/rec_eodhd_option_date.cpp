#include "engine/fundamentals/rec_eodhd_option_date.h"

#include "engine/brokers/option_chains.h"
#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_option_chain.h"

COptionContractFigures EODHDOptionFigures(const CEODHDData_Option& contract) {
    return {contract.Text(L"type") == L"PUT", contract.Number(L"volume"), contract.Number(L"openInterest"),
            contract.Number(L"strike")};
}

void COptionSymbolDate::ComputeStatistics(const std::vector<std::shared_ptr<CEODHDData_Option>>& contracts) {
    ComputeStatisticsOver(contracts, &EODHDOptionFigures);
}

bool CVDBRecEODHDOptionDate::UpdateFromOptionDate(const COptionSymbolDate& date, bool newRow) {
    if (newRow) {
        SetRecId(0);
        StartNewRow(date.expiryDay);
    }
    CVDBFieldValArray& values = Values();
    static_cast<CVDBFieldValNewLong*>(values.Slot(kContractCount))
        ->SetIfDifferent(static_cast<std::int32_t>(date.contractCount));
    const double statistics[] = {date.putVolume,
                                 date.callVolume,
                                 date.putCallVolumeRatio,
                                 date.putOpenInterest,
                                 date.callOpenInterest,
                                 date.putCallOpenInterestRatio,
                                 date.totalVolume,
                                 date.totalOpenInterest,
                                 date.volumeStrikeSum,
                                 date.strikeOpenInterestSum,
                                 date.volumeWeightedStrike,
                                 date.openInterestWeightedStrike};
    std::int32_t column = kContractCount + 1;
    for (const double value : statistics)
        static_cast<CVDBFieldValNewDouble*>(values.Slot(column++))->SetIfDifferent(value);
    return HasChanges() && Store();
}

std::unique_ptr<CVDBRecEODHDOptionDate> FindEODHDOptionDateRecord(CVDBTableBase* table, const CString& symbol,
                                                                  bool& found) {
    auto record = std::make_unique<CVDBRecEODHDOptionDate>();
    record->SetTable(table);
    found = table && record->SelectByKey(symbol) && record->GoToSelectionItem(0);
    record->UnlockTable();
    return found ? std::move(record) : nullptr;
}

std::unique_ptr<CVDBRecEODHDOptionDate> LoadEODHDOptionDateList(CVDBTableBase* table, const CString& symbol,
                                                                bool& found) {
    return FindEODHDOptionDateRecord(table, symbol, found);
}

std::unique_ptr<CVDBRecEODHDOptionDate> LoadEODHDOptionDateRecord(CVDBTableBase* table, const CString& symbol,
                                                                  std::int32_t expiryDay, bool& found) {
    auto record = std::make_unique<CVDBRecEODHDOptionDate>();
    record->SetTable(table);
    found = table && record->FindByKeyAndNumber(symbol, expiryDay);
    record->UnlockTable();
    if (!found) {
        record->SetRecId(0);
        record->StartNewRow(expiryDay);
    }
    return record;
}
