#include "engine/providers/eodhd/threads/data_connection_eodhd.h"

#include "engine/providers/eodhd/eodhd_historic_simple.h"

bool CDataConnectionEODHDHistorical::Download(const Request& request,
                                              std::unique_ptr<CHistoricBarSet>& bars) {
    CEODHDHistoricSimple client;
    client.Open();
    // The request's first day doubles as the intraday start: the quarters begin just before it.
    const bool fetched = client.DownloadHistory(request.kind, request.symbol, request.firstDay,
                                                request.lastDay, request.firstDay);
    bars = std::move(client.barSet);
    return fetched;
}
