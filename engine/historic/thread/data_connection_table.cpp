#include "engine/historic/thread/data_connection_table.h"

#include <map>
#include <mutex>

#include "engine/historic/thread/data_connection.h"
#include "engine/historic/thread/data_connection_broker_history.h"
#include "engine/historic/thread/data_connection_premiumdata.h"
#include "engine/historic/thread/data_connection_web_history.h"

namespace {

struct ConnectionRow {
    std::int32_t sourceId;
    HistoricConnectionFactory make;
};

constexpr ConnectionRow kBuiltInConnections[] = {
    {1006, &MakeHistoricConnection<CDataConnectionPolygonHistoric>},
    {1009, &MakeHistoricConnection<CDataConnectionPremiumData1>},
    {1010, &MakeHistoricConnection<CDataConnectionPremiumData1>},
    {1011, &MakeHistoricConnection<CDataConnectionPremiumData1>},
    {1012, &MakeHistoricConnection<CDataConnectionPremiumData1>},
    {1013, &MakeHistoricConnection<CDataConnectionPremiumData1>},
};

struct ConnectionRegistry {
    std::mutex lock;
    std::map<std::int32_t, HistoricConnectionFactory> historic;
    std::map<std::int32_t, BackfillConnectionFactory> backfill;
};

ConnectionRegistry& Registry() {
    static ConnectionRegistry registry;
    return registry;
}

template <class Factory>
void SetFactory(std::map<std::int32_t, Factory>& table, std::int32_t sourceId, Factory factory) {
    if (factory) {
        table[sourceId] = factory;
    } else {
        table.erase(sourceId);
    }
}

template <class Factory>
Factory FindFactory(const std::map<std::int32_t, Factory>& table, std::int32_t sourceId) {
    auto found = table.find(sourceId);
    return found == table.end() ? nullptr : found->second;
}

}  // namespace

void RegisterHistoricConnection(std::int32_t sourceId, HistoricConnectionFactory factory) {
    ConnectionRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    SetFactory(registry.historic, sourceId, factory);
}

void RegisterBackfillConnection(std::int32_t realtimeSourceId, BackfillConnectionFactory factory) {
    ConnectionRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    SetFactory(registry.backfill, realtimeSourceId, factory);
}

std::unique_ptr<CDataConnection> CreateHistoricConnection(std::int32_t sourceId, CMsgThreadBase* owner) {
    HistoricConnectionFactory make = nullptr;
    {
        ConnectionRegistry& registry = Registry();
        std::lock_guard<std::mutex> guard(registry.lock);
        make = FindFactory(registry.historic, sourceId);
    }
    if (make) return make(owner);
    for (const ConnectionRow& row : kBuiltInConnections)
        if (row.sourceId == sourceId) return row.make(owner);
    return nullptr;
}

std::unique_ptr<CDataConnectionBrokerHistory> CreateBackfillConnection(std::int32_t realtimeSourceId,
                                                                       CMsgThreadBase* owner) {
    BackfillConnectionFactory make = nullptr;
    {
        ConnectionRegistry& registry = Registry();
        std::lock_guard<std::mutex> guard(registry.lock);
        make = FindFactory(registry.backfill, realtimeSourceId);
    }
    return make ? make(owner) : nullptr;
}
