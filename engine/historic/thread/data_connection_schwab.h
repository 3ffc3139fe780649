#pragma once
// CDataConnectionSchwabHistoric: Schwab's price history of one symbol (source 1028) in one
// request of the planned range, with the Schwab sign-in's access token. A rate refusal leaves
// the set marked ConnectionFailed and "NO CONNECT", so that it is asked for again.

#include "engine/historic/thread/data_connection.h"

class CDataConnectionSchwabHistoric : public CDataConnection {
  public:
    static constexpr std::int32_t kSourceId = 1028;

    using CDataConnection::CDataConnection;
    bool RetrieveHistory() override;
};
