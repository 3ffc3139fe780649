#pragma once
// CDataConnectionTDAHistoric: TD Ameritrade's price history of one symbol (source 1005) in one
// request of the planned range. When the plan starts right at the stored history's first day,
// the request reaches 30 days further back, so that the newest stored bars are fetched again
// and corrected. A failed request leaves its set marked ConnectionFailed and "NO CONNECT".

#include "engine/historic/thread/data_connection.h"

class CDataConnectionTDAHistoric : public CDataConnection {
  public:
    static constexpr std::int32_t kSourceId = 1005;
    static constexpr std::int32_t kOverlapDays = 30;

    using CDataConnection::CDataConnection;
    bool RetrieveHistory() override;

    // The start day asked for: the planned start, moved back by the overlap when it is the
    // reference day of the stored history; never below day 1.
    static std::int32_t OverlapStart(std::int32_t plannedStart, std::int32_t firstStoredDay,
                                     std::int32_t requestedStartDay);
};
