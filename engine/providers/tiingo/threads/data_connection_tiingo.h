#pragma once
// CDataConnectionTiingoHistorical: Tiingo's daily, weekly or monthly history of one symbol (with
// its distributions and splits for daily stock histories) in one download of the planned range.
// A download that fails leaves an empty set marked ConnectionFailed and "NO CONNECT", so the
// store asks again later.

#include "engine/historic/thread/data_connection.h"

class CDataConnectionTiingoHistorical : public CDataConnection {
  public:
    using CDataConnection::CDataConnection;
    bool RetrieveHistory() override;
};
