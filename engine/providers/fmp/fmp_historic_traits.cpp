#include "engine/providers/fmp/fmp_historic_traits.h"

#include <memory>
#include <utility>

#include "common/settings/source_ids.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/rec_eodhd_dividends.h"
#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/fmp_symbols.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/fmp/fmp_symbol_answers.h"
#include "engine/settings/global_options.h"

namespace {

// FMP's dividends, market capitalisation and splits of a retrieval replace the symbol's rows in
// the FMP database; the data kinds it fetched are marked done on the symbol.
void StoreFMPExtras(const CHistoricBarSet& bars, CVDBRecHistSymbol& symbol) {
    if (!bars.fmpLists) return;
    const CFMPDataLists& lists = *bars.fmpLists;
    // FMP's bundle tells which data kinds this retrieval refreshed.
    symbol.UpdateDataKindStatus(&lists.dataKindsDone, nullptr);
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return;
    auto table = [&](const wchar_t* name) { return options->GetProviderTable(name, kHistoricSourceFmp); };
    if (!lists.dividends.empty()) {
        std::int32_t lastDay = 0;
        const std::int32_t steps =
            ReplaceFMPDividends(table(L"Dividends"), bars.symbol, EntryPointers(lists.dividends), lastDay);
        NoteReplacedDividends(symbol, steps, lastDay);
    }
    std::int32_t lastDate = 0;
    ReplaceDatedHistory<CVDBRecMarketCap>(table(L"MarketCap"), bars.symbol, lists.marketCaps, lastDate,
                                          [](CVDBRecMarketCap& record, const auto& items,
                                             std::int32_t& last) { return record.AppendFMP(items, last); });
    ReplaceDatedHistory<CVDBRecBulkSplits>(
        table(L"BulkSplits"), bars.symbol, lists.splits, lastDate,
        [](CVDBRecBulkSplits& record, const auto& items, std::int32_t& last) {
            return record.StoreSplitList(items, last);
        });
}

}  // namespace

void RegisterFMPHistoricTraits() {
    CHistoricSourceTraits traits;
    traits.historicalsClosed = [] { GetFMPRequestCatalog().historicConnectionClosed = true; };
    traits.startupWait = [] {
        return GetFMPRequestCatalog().symbolTableReady.load() ? CString() : CString(L"Initializing FMP");
    };
    traits.inFlightLimit = [] { return GetFMPRequestCatalog().GetThreadCount(false); };
    traits.planInFlightLimit = [] { return GetFMPRequestCatalog().GetThreadCount(true); };
    traits.storeProviderExtras = &StoreFMPExtras;
    traits.symbolAnswers = [](std::int32_t, const CString& symbol) {
        return std::make_unique<CFMPSymbolAnswers>(symbol);
    };
    traits.takeProviderTablesMadeNew = [] { return GetFMPRequestCatalog().tablesMadeNew.exchange(false); };
    RegisterHistoricSourceTraits(kHistoricSourceFmp, std::move(traits));
}
