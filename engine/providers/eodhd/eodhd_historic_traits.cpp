#include "engine/providers/eodhd/eodhd_historic_traits.h"

#include <utility>

#include "common/settings/source_ids.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/rec_eodhd_dividends.h"
#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/quotes/symbol_forms.h"
#include "engine/settings/global_options.h"

namespace {

// EODHD's dividends, short interest and market capitalisation of a retrieval replace the
// symbol's rows in the EODHD database, filed under the symbol with its exchange.
void StoreEODHDExtras(const CHistoricBarSet& bars, CVDBRecHistSymbol& symbol) {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options || !bars.eodhdExtras) return;
    const CEODHDHistoricExtras& extras = *bars.eodhdExtras;
    auto table = [&](const wchar_t* name) { return options->GetProviderTable(name, kHistoricSourceEodhd); };
    const CString key = AddUSExchangeSuffix(bars.symbol);
    if (!extras.dividends.empty()) {
        std::int32_t lastDay = 0;
        const std::int32_t steps =
            ReplaceEODHDDividends(table(L"Dividends"), key, EntryPointers(extras.dividends), lastDay);
        NoteReplacedDividends(symbol, steps, lastDay);
    }
    std::int32_t lastDate = 0;
    ReplaceDatedHistory<CVDBRecEODHDShortInterest>(
        table(L"ShortInterest"), key, extras.shortInterest, lastDate,
        [](CVDBRecEODHDShortInterest& record, const auto& items, std::int32_t& last) {
            return record.AppendEODHD(items, last);
        });
    ReplaceDatedHistory<CVDBRecMarketCap>(table(L"MarketCap"), key, extras.marketCap, lastDate,
                                          [](CVDBRecMarketCap& record, const auto& items,
                                             std::int32_t& last) { return record.AppendEODHD(items, last); });
}

}  // namespace

void RegisterEODHDHistoricTraits() {
    CHistoricSourceTraits traits;
    // The EODHD updater may close its database (whose tables this source reads) once it is gone.
    traits.historicalsClosed = [] { GetEODHDRequestCatalog().HistoricalsClosed = true; };
    // The updater's start-up loads the account and the symbol tables the retrievals rely on.
    traits.startupWait = [] {
        return GetEODHDRequestCatalog().StartupJobsDone.load() ? CString()
                                                               : CString(L"Initializing EOD Historic Data");
    };
    traits.limitWait = [] {
        return GetEODHDRequestCatalog().DailyLimitReached.load() ? CString(L"daily API requests exceeded?")
                                                                 : CString();
    };
    traits.storeProviderExtras = &StoreEODHDExtras;
    RegisterHistoricSourceTraits(kHistoricSourceEodhd, std::move(traits));
}
