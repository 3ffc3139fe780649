#pragma once
// CDataConnectionPremiumData1: the historical connection of the PremiumData sources (1009 US,
// 1010 ASX, 1011 SGX, 1012 Futures, 1013 Forex), which read daily history from the MetaStock
// folder tree on disk. A symbol the tree does not hold, or whose data file cannot be read,
// leaves an empty set marked as an invalid symbol.

#include "engine/historic/thread/data_connection.h"

class CDataConnectionPremiumData1 : public CDataConnection {
  public:
    explicit CDataConnectionPremiumData1(CMsgThreadBase* owner) : CDataConnection(owner) {}

    // False only when the MetaStock index was never built.
    bool RetrieveHistory() override;
};
