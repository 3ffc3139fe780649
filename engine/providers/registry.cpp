#include "engine/providers/registry.h"

#include "engine/providers/barchart/threads/barchart_sources.h"
#include "engine/providers/coinmarketcap/threads/coinmarketcap_sources.h"
#include "engine/providers/eodhd/threads/eodhd_sources.h"
#include "engine/providers/etrade/threads/etrade_sources.h"
#include "engine/providers/findynamics/threads/findynamics_sources.h"
#include "engine/providers/fmp/threads/fmp_sources.h"
#include "engine/providers/ib/threads/ib_sources.h"
#include "engine/providers/iqfeed/threads/iqfeed_sources.h"
#include "engine/providers/jov2/threads/owndata_sources.h"
#include "engine/providers/norgate/threads/norgate_sources.h"
#include "engine/providers/profitscore/threads/profitscore_sources.h"
#include "engine/providers/schwab/threads/schwab_sources.h"
#include "engine/providers/stockwatch/threads/stockwatch_sources.h"
#include "engine/providers/tda/threads/tda_sources.h"
#include "engine/providers/tiingo/threads/tiingo_sources.h"
#include "engine/providers/tradier/threads/tradier_sources.h"
#include "engine/providers/yahoo/threads/yahoo_sources.h"

void RegisterProviderSources() {
    RegisterBarChartSources();
    RegisterCoinMarketCapSources();
    RegisterEODHDSources();
    RegisterETradeSources();
    RegisterFMPSources();
    RegisterFinDynamicsSources();
    RegisterIBSources();
    RegisterIQFeedSources();
    RegisterNorgateSources();
    RegisterOwnDataSources();
    RegisterProfitScoreSources();
    RegisterSchwabSources();
    RegisterStockwatchSources();
    RegisterTDASources();
    RegisterTiingoSources();
    RegisterTradierSources();
    RegisterYahooSources();
}
