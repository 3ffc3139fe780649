#include "engine/providers/yahoo/threads/data_connection_yahoo.h"

#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/providers/yahoo/yahoo_historic_simple.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

CDataConnectionYahoo2017Historical::CDataConnectionYahoo2017Historical(CMsgThreadBase* owner)
    : CDataConnection(owner) {
    if (owner) {
        extraText1 = owner->extraText1;
        extraText2 = owner->extraText2;
    }
}

bool CDataConnectionYahoo2017Historical::RetrieveHistory() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    const int kind = state.period == L'W' ? 2 : state.period == L'M' ? 3 : 1;
    CString trace;
    std::int32_t first = 0, last = 0;
    const bool reload = state.reset;
    if (!PlanHistoricDateRange(state, first, last, trace)) {
        StartBarSet(kind, retrieval.sourceId).Complete = true;
        return false;
    }
    const CGlobalOptions* options = GetGlobalOptions();
    const CString queryHost =
        options ? options->GetStringOption(jov::options::ids::kYahooQueryHost) : CString();
    CYahooHistoricSimple client;
    client.SetExtraHeaders(
        L"Accept-language: en-US,en;q=0.9", L"authority: " + CYahooHistoricSimple::HostOf(queryHost),
        L"accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/"
        L"*;q=0.8,application/signed-exchange;v=b3");
    client.skipZeroVolume =
        jov::historic::HistoricLongSetting(jov::historic::setting::kYahooIgnoreZeroVolume) == 1;
    if (client.Open(L"HistoricYahoo", queryHost, false, true))
        client.RequestHistory(kind, state.symbol, first, last);
    retrieval.barSet = client.barSet ? std::move(client.barSet) : std::make_unique<CHistoricBarSet>();
    retrieval.barSet->ReloadAll = reload;
    if (retrieval.barSet->symbol.IsEmpty()) retrieval.barSet->symbol = state.symbol;
    return true;
}
