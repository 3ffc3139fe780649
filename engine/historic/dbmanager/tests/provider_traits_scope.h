#pragma once
// The EODHD and FMP traits that the engine registers at start-up, for the tests that store or answer
// those providers' data through the manager; removed again when the test ends.

#include "common/settings/source_ids.h"
#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/providers/eodhd/eodhd_historic_traits.h"
#include "engine/providers/fmp/fmp_historic_traits.h"

namespace jov::historic::test {

struct ProviderTraitsScope {
    ProviderTraitsScope() {
        RegisterEODHDHistoricTraits();
        RegisterFMPHistoricTraits();
    }
    ~ProviderTraitsScope() {
        RegisterHistoricSourceTraits(kHistoricSourceEodhd, {});
        RegisterHistoricSourceTraits(kHistoricSourceFmp, {});
    }
    ProviderTraitsScope(const ProviderTraitsScope&) = delete;
    ProviderTraitsScope& operator=(const ProviderTraitsScope&) = delete;
};

}  // namespace jov::historic::test
