#include "engine/app/provider_catalogues.h"

#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"

void PrepareProviderCatalogues() {
    // Databases of these kinds are created and opened with FMP's own tables in their places.
    RegisterFMPTableSets();
    GetEODHDRequestCatalog().ReadExchangeSwitches();
}
