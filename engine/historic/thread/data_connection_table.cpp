#include "engine/historic/thread/data_connection_table.h"

#include "engine/historic/thread/data_connection_etrade.h"
#include "engine/historic/thread/data_connection_eodhd.h"
#include "engine/historic/thread/data_connection_fmp.h"
#include "engine/historic/thread/data_connection_jov2.h"
#include "engine/historic/thread/data_connection_norgate.h"
#include "engine/historic/thread/data_connection_profitscore.h"
#include "engine/historic/thread/data_connection_tiingo.h"
#include "engine/historic/thread/data_connection_premiumdata.h"
#include "engine/historic/thread/data_connection_stockwatch.h"
#include "engine/historic/thread/data_connection_tda.h"
#include "engine/historic/thread/data_connection_tradier.h"
#include "engine/historic/thread/data_connection_web_history.h"
#include "engine/historic/thread/data_connection_yahoo.h"
#include "engine/historic/thread/data_connection_schwab.h"

namespace {

template <class Connection>
std::unique_ptr<CDataConnection> Make(CMsgThreadBase* owner) {
    return std::make_unique<Connection>(owner);
}

struct ConnectionRow {
    std::int32_t sourceId;
    std::unique_ptr<CDataConnection> (*make)(CMsgThreadBase* owner);
};

constexpr ConnectionRow kConnections[] = {
    {1001, &Make<CDataConnectionYahoo2017Historical>},
    {1005, &Make<CDataConnectionTDAHistoric>},
    {1006, &Make<CDataConnectionPolygonHistoric>},
    {1007, &Make<CDataConnectionStockWatchHistoric>},
    {1008, &Make<CDataConnectionStockWatchHistoric>},
    {1009, &Make<CDataConnectionPremiumData1>},
    {1010, &Make<CDataConnectionPremiumData1>},
    {1011, &Make<CDataConnectionPremiumData1>},
    {1012, &Make<CDataConnectionPremiumData1>},
    {1013, &Make<CDataConnectionPremiumData1>},
    {1015, &Make<CDataConnectionPDU1>},
    {1016, &Make<CDataConnectionPDU1>},
    {1017, &Make<CDataConnectionPDU1>},
    {1018, &Make<CDataConnectionPDU1>},
    {1019, &Make<CDataConnectionPDU1>},
    {1020, &Make<CDataConnectionPDU1>},
    {1021, &Make<CDataConnectionPDU1>},
    {1022, &Make<CDataConnectionPDU1>},
    {1023, &Make<CDataConnectionPDU1>},
    {1024, &Make<CDataConnectionPDU1>},
    {1025, &Make<CDataConnectionTiingoHistorical>},
    {1027, &Make<CDataConnectionETrade>},
    {1030, &Make<CDataConnectionProfitScoreHistoric>},
    {1031, &Make<CDataConnectionEODHDHistorical>},
    {1032, &Make<CDataConnectionJOV2Historic>},
    {1033, &Make<CDataConnectionPDU1>},
    {1034, &Make<CDataConnectionPDU1>},
    {1035, &Make<CDataConnectionPDU1>},
    {1036, &Make<CDataConnectionPDU1>},
    {1037, &Make<CDataConnectionFMPHistorical>},
    {1002, &Make<CDataConnectionTradierHistoric>},
    {1028, &Make<CDataConnectionSchwabHistoric>},
};

}  // namespace

std::unique_ptr<CDataConnection> CreateHistoricConnection(std::int32_t sourceId, CMsgThreadBase* owner) {
    for (const ConnectionRow& row : kConnections)
        if (row.sourceId == sourceId) return row.make(owner);
    return nullptr;
}

std::unique_ptr<CDataConnectionBrokerHistory> CreateBackfillConnection(std::int32_t realtimeSourceId,
                                                                       CMsgThreadBase* owner) {
    constexpr std::int32_t kTDAStream = 9;
    constexpr std::int32_t kTradierStream = 22;
    constexpr std::int32_t kSchwabStream = 11;
    switch (realtimeSourceId) {
        case kTDAStream: return std::make_unique<CDataConnectionTDAHistoric>(owner);
        case kTradierStream: return std::make_unique<CDataConnectionTradierHistoric>(owner);
        case kSchwabStream: return std::make_unique<CDataConnectionSchwabHistoric>(owner);
        default: return nullptr;
    }
}
