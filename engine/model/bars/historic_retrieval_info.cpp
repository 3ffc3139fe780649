#include "engine/model/bars/historic_retrieval_info.h"

CHistoricRetrievalInfo::CHistoricRetrievalInfo(std::int32_t source, const HistoricSymbolState* state,
                                               bool isMarketDay)
    : sourceId(source), marketDay(isMarketDay) {
    CopyHistoricSymbolState(requestState, state);
}

CHistoricRetrievalInfo::~CHistoricRetrievalInfo() {
    if (barSet) barSet->Clear();
}
