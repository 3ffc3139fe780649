#include "engine/providers/fmp/threads/data_connection_fmp.h"

#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/fmp/fmp_historic_simple.h"

bool CDataConnectionFMPHistorical::Download(const Request& request, std::unique_ptr<CHistoricBarSet>& bars) {
    CFMPHistoricSimple client;
    client.Open();
    // The request record learns which of its data kinds were fetched.
    const bool fetched = client.FetchHistory(request.kind, request.symbol, request.firstDay, request.lastDay,
                                             &Retrieval().requestState);
    bars = std::move(client.barSet);
    return fetched;
}
