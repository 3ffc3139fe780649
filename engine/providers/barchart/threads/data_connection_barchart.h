#pragma once
// CDataConnectionBarChartHistoric: the historical connection of the BARCHART source (1029). Its
// bars come from Tiingo's history client, opened and asked as the TIINGO source's connection
// asks it; the sets it leaves itself carry the ids its stores expect: 1025 when nothing is
// missing, 1001 after a failed download and when the retrieval got nowhere.

#include "engine/historic/thread/data_connection_web_service.h"

class CDataConnectionBarChartHistoric : public CWebServiceConnection {
  public:
    static constexpr std::int32_t kSourceId = 1029;

    explicit CDataConnectionBarChartHistoric(CMsgThreadBase* owner);

  protected:
    bool RequestRange(std::int32_t first, std::int32_t last) override;
};
