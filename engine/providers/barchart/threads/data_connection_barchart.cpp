#include "engine/providers/barchart/threads/data_connection_barchart.h"

#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/tiingo/tiingo_historic_simple.h"

namespace {

constexpr std::int32_t kTiingoHistorySource = 1025;
constexpr std::int32_t kYahooHistorySource = 1001;

}  // namespace

CDataConnectionBarChartHistoric::CDataConnectionBarChartHistoric(CMsgThreadBase* owner)
    : CWebServiceConnection(owner, {kTiingoHistorySource, kYahooHistorySource, kYahooHistorySource}, true) {}

bool CDataConnectionBarChartHistoric::RequestRange(std::int32_t first, std::int32_t last) {
    CTiingoHistoricSimple client;
    if (!client.RequestRetrievalHistory(Retrieval().requestState, first, last)) return false;
    Retrieval().barSet = std::move(client.barSet);
    return true;
}
