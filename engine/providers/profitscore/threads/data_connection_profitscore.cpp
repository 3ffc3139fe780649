#include "engine/providers/profitscore/threads/data_connection_profitscore.h"

#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/profitscore/profitscore_stream_client.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

CDataConnectionProfitScoreHistoric::CDataConnectionProfitScoreHistoric(CMsgThreadBase* owner)
    : CWebServiceConnection(owner, {kSourceId, kSourceId, kSourceId}, true) {}

bool CDataConnectionProfitScoreHistoric::RequestRange(std::int32_t first, std::int32_t last) {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    CString host = options->GetStringOption(jov::options::ids::kProfitScoreApiHost);
    host.TrimRight(L'/');
    CMedTechAnalytics client;
    if (!client.Open(host, options->GetStringOption(jov::options::ids::kProfitScoreApiKey))) return false;
    if (!client.RequestStream(Owner()->GetJobKind(), Retrieval().requestState.symbol, first, last))
        return false;
    Retrieval().barSet = std::move(client.barSet);
    return true;
}
