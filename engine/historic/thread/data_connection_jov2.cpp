#include "engine/historic/thread/data_connection_jov2.h"

#include <memory>

#include "engine/historic/bars/historic_retrieval_info.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/providers/owndata/jov2_historic_simple.h"
#include "engine/providers/owndata/raw_quote_jov2_company_info.h"

CDataConnectionJOV2Historic::CDataConnectionJOV2Historic(CMsgThreadBase* owner)
    : CWebServiceConnection(owner, {kSourceId, kSourceId, kSourceId}, false) {}

bool CDataConnectionJOV2Historic::RequestRange(std::int32_t, std::int32_t) {
    // The service answers with the whole history; the planned range only says that some is missing.
    CJOV2HistoricSimple client;
    if (!client.Open()) return false;
    const bool answered = client.RequestEquityInfo(Owner()->GetJobKind(), Retrieval().requestState.symbol, nullptr);
    const std::unique_ptr<CJOV2EquityResult> result = client.TakeEquityResult();
    if (!answered || !result) return false;
    FileEquityResult(*result);
    return true;
}

void CDataConnectionJOV2Historic::FileEquityResult(const CJOV2EquityResult& result) {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    CHistoricBarSet& bars = StartBarSet(retrieval.requestState.period, kSourceId);
    if (result.symbolNotFound) {
        bars.InvalidSymbol = true;
        retrieval.requestState.retrievalStatus = 2;
        return;
    }
    for (const CJOV2DailyBar& daily : result.bars) {
        auto bar = std::make_unique<CHistoricBar>();
        bar->Set(daily.date, daily.open, daily.high, daily.low, daily.close, daily.volume, 0, 0.0);
        FileBar(std::move(bar));
    }
    // Every exchange delivers the symbol's history from its start.
    bars.Complete = true;
    const auto* company = result.package ? static_cast<const CRawQuoteJOV2CompanyInfo*>(
                                               result.package->GetSlot(Cjov2iex2Data::kCompanyInfoSlot))
                                         : nullptr;
    if (company) {
        bars.ownServiceBlock = std::make_unique<CSymbolDetailsBlock>();
        bars.ownServiceBlock->name = company->companyName.value;
        bars.ownServiceBlock->exchange = company->exchange.value;
    }
}
