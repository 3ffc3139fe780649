#pragma once
// CDataConnectionProfitScoreHistoric: the historical connection of the PROFITSCORE source
// (1030). The values of the symbol's ProfitScore data stream since the first missing day become
// the retrieval's bars; the key travels only in the Authorization header.

#include "engine/historic/thread/data_connection_web_service.h"

class CDataConnectionProfitScoreHistoric : public CWebServiceConnection {
  public:
    static constexpr std::int32_t kSourceId = 1030;

    explicit CDataConnectionProfitScoreHistoric(CMsgThreadBase* owner);

  protected:
    bool RequestRange(std::int32_t first, std::int32_t last) override;
};
