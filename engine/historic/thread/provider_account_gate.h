#pragma once
// The gate of a source whose provider's own start-up, the user's token and the account's limits
// decide when it may ask: it waits for the provider's updater to load the account and the
// symbol tables that the retrievals and the store rely on, then for the token, then for the
// provider's limits, as the source's registered traits tell.

#include <cstdint>

#include "engine/historic/thread/historic_pass_gate.h"

class CProviderAccountGate : public CHistoricPassGate {
  public:
    // tokenStoredOption: the long option that is not 0 once the user's token is stored.
    explicit CProviderAccountGate(std::int32_t tokenStoredOption) : tokenStoredOption_(tokenStoredOption) {}

    HistoricGate Decide(CHistoricGateSite& site) override;

  private:
    std::int32_t tokenStoredOption_;
};
