#pragma once
// CDataConnectionETrade: E*Trade's historical member. E*Trade gives no bars here: a retrieval
// asks for the symbol's option expiry dates, which go into the E*Trade holder's option chains,
// and leaves no bar set.

#include <memory>

#include "engine/historic/thread/data_connection.h"

class CETradeConnect;

class CDataConnectionETrade : public CDataConnection {
  public:
    explicit CDataConnectionETrade(CMsgThreadBase* owner);
    ~CDataConnectionETrade() override;
    bool RetrieveHistory() override;

  private:
    std::unique_ptr<CETradeConnect> connect_;  // null when no E*Trade holder is installed
};
