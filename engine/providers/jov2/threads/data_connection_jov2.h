#pragma once
// CDataConnectionJOV2Historic: the historical connection of the maker's own data service
// (source 1032). One equity exchange brings the symbol's whole daily history; its bars, its
// dividends and splits and the company's name and exchange become the retrieval's bar set, and
// a symbol the service does not know is marked invalid.

#include "engine/historic/thread/data_connection_web_service.h"

class CHistoricBarSet;
class Cjov2iex2Data;
struct CJOV2EquityResult;

class CDataConnectionJOV2Historic : public CWebServiceConnection {
  public:
    static constexpr std::int32_t kSourceId = 1032;

    explicit CDataConnectionJOV2Historic(CMsgThreadBase* owner);

  protected:
    bool RequestRange(std::int32_t first, std::int32_t last) override;

  private:
    // Files the exchange's bars into a new bar set of the retrieval.
    void FileEquityResult(const CJOV2EquityResult& result);
    // The package's past dividends and splits into the set's lists, in the package's order.
    static void FileCorporateActions(const Cjov2iex2Data& package, CHistoricBarSet& bars);
};
