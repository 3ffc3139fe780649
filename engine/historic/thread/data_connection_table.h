#pragma once
// The historical connection of each source id. Each provider registers its connections at
// start-up; a source without one ends its jobs at once with "NO CONNECT".

#include <cstdint>
#include <memory>

class CDataConnection;
class CDataConnectionBrokerHistory;
class CMsgThreadBase;

using HistoricConnectionFactory = std::unique_ptr<CDataConnection> (*)(CMsgThreadBase* owner);
using BackfillConnectionFactory = std::unique_ptr<CDataConnectionBrokerHistory> (*)(CMsgThreadBase* owner);

// Sets the connection of a historical source id (null takes it away).
void RegisterHistoricConnection(std::int32_t sourceId, HistoricConnectionFactory factory);
// Sets the broker connection that backfills the live quotes of a real-time source.
void RegisterBackfillConnection(std::int32_t realtimeSourceId, BackfillConnectionFactory factory);

// The factory of a connection class constructed from its owner thread.
template <class Connection>
std::unique_ptr<CDataConnection> MakeHistoricConnection(CMsgThreadBase* owner) {
    return std::make_unique<Connection>(owner);
}
template <class Connection>
std::unique_ptr<CDataConnectionBrokerHistory> MakeBackfillConnection(CMsgThreadBase* owner) {
    return std::make_unique<Connection>(owner);
}

// The connection for the source's job on the thread, or null when the source has none.
std::unique_ptr<CDataConnection> CreateHistoricConnection(std::int32_t sourceId, CMsgThreadBase* owner);

// The broker connection that backfills the live quotes of a real-time source's streaming thread
// (9 TD Ameritrade, 11 Schwab, 22 the Tradier websocket), or null when the source has none.
std::unique_ptr<CDataConnectionBrokerHistory> CreateBackfillConnection(std::int32_t realtimeSourceId,
                                                                       CMsgThreadBase* owner);
