#pragma once
// What the historic core asks of a particular provider about one of its historical sources. Each
// provider's code registers the traits of its sources at start-up, so that the historic thread
// and the historic database manager name no provider. A source without traits has none of these
// needs: it waits for nothing and its provider keeps no list to check stored dates against.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/database/rec_hist_symbol.h"
#include "engine/historic/source_traits/provider_symbol_answers.h"
#include "platform/win/cstring.h"

class CHistoricBarSet;

struct CHistoricSourceTraits {
    // The source's historicals object is going: the provider's updater, which keeps open the
    // tables the source reads, may close them (or stop its connection's work).
    std::function<void()> historicalsClosed;
    // Empty once the provider's own start-up has loaded what the source's retrievals rely on;
    // until then the status line the source's pass logs while it waits.
    std::function<CString()> startupWait;
    // Empty while no limit of the provider holds the source back; else the status line logged.
    std::function<CString()> limitWait;
    // How many retrievals the source may have in flight at once, as the provider's account allows.
    std::function<int()> inFlightLimit;
    // The same limit worked out afresh from the user's plan and settings, once, when the source's
    // historicals are built; the passes then follow inFlightLimit (which the provider may lower).
    std::function<int()> planInFlightLimit;
    // Whether the user's access token of the provider can be used now (renewed first when it has
    // expired); a source that needs no token of the user has none.
    std::function<bool()> accessUsable;
    // The dates the provider's own symbol list holds for a symbol of the source, against which the
    // stored symbols' dates are checked when the list is loaded again.
    std::function<CVDBRecHistSymbol::NorgateDates(const CString& symbol)> listedDates;
    // Stores what a retrieval brought beside its bars into the provider's own database, which the
    // provider's updater keeps open (its dividends, market caps, short interest or split lists).
    // Runs before the historic database merges the retrieval's own splits and dividends.
    std::function<void(const CHistoricBarSet& bars, CVDBRecHistSymbol& symbol)> storeProviderExtras;
    // Makes the provider's own answers of a symbol of the source (see CProviderSymbolAnswers).
    std::function<std::unique_ptr<CProviderSymbolAnswers>(std::int32_t sourceId, const CString& symbol)>
        symbolAnswers;
    // True once after the provider's own database was made new (a damaged one kept aside, or a
    // file gone): the data kinds the source's symbols record as fetched are not in it any more.
    std::function<bool()> takeProviderTablesMadeNew;
};

// A provider's dividend list replaced the symbol's rows in its own database: the symbol's
// dividend counters keep the merge's step count and last day.
inline void NoteReplacedDividends(CVDBRecHistSymbol& symbol, std::int32_t steps, std::int32_t lastDay) {
    if (steps <= 0) return;
    symbol.Counter(2).SetIfDifferent(steps);
    symbol.Counter(3).SetIfDifferent(lastDay);
}

// Sets the traits of a source (replacing any earlier ones). Called at start-up, before the
// historic thread starts; an empty set removes them.
void RegisterHistoricSourceTraits(std::int32_t sourceId, CHistoricSourceTraits traits);

// The traits of a source, empty when no provider registered any; never null. Safe from any
// thread: the set handed out stays as it is while the caller holds it, and no pass copies the
// provider's functions to ask one of them.
std::shared_ptr<const CHistoricSourceTraits> HistoricSourceTraitsOf(std::int32_t sourceId);
