#pragma once
// The historical connection of each source id. A provider adds its connection here with one
// line; a source without one ends its jobs at once with "NO CONNECT".

#include <cstdint>
#include <memory>

class CDataConnection;
class CDataConnectionBrokerHistory;
class CMsgThreadBase;

// The connection for the source's job on the thread, or null when the source has none.
std::unique_ptr<CDataConnection> CreateHistoricConnection(std::int32_t sourceId, CMsgThreadBase* owner);

// The broker connection that backfills the live quotes of a real-time source's streaming thread
// (9 TD Ameritrade, 22 the Tradier websocket), or null when the source has none.
std::unique_ptr<CDataConnectionBrokerHistory> CreateBackfillConnection(std::int32_t realtimeSourceId,
                                                                       CMsgThreadBase* owner);
