#include "engine/historic/thread/data_connection_premiumdata.h"

#include "engine/historic/metastock/metastock_instance.h"
#include "engine/historic/metastock/metastock_reader.h"
#include "engine/model/bars/historic_retrieval_info.h"

bool CDataConnectionPremiumData1::RetrieveHistory() {
    const std::shared_ptr<CMetaStockReader> reader = CurrentMetaStockReader();
    if (!reader) return false;
    CHistoricRetrievalInfo& retrieval = Retrieval();
    const CMetaStockSecurity* security =
        reader->FindSecurity(retrieval.requestState.symbol, retrieval.sourceId);
    std::unique_ptr<CHistoricBarSet> bars = security ? security->ReadDataFile() : nullptr;
    if (bars) {
        retrieval.barSet = std::move(bars);
        return true;
    }
    StartBarSet(retrieval.requestState.period, retrieval.sourceId).InvalidSymbol = true;
    retrieval.requestState.retrievalStatus = 2;
    return true;
}
