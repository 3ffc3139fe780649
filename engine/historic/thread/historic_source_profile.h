#pragma once
// What the historic thread needs to know of a historical source to run it: its gate, how much it
// may ask at once, which settings it cannot ask without, and how its symbols are refreshed. Each
// provider registers the profile of its sources at start-up, so that the historic thread names
// no provider; a source with no profile has the defaults below.

#include <cstdint>

#include "engine/historic/thread/historic_pass_gate.h"

struct CHistoricSourceProfile {
    // Makes the source's pass gate; empty for a source that may always work.
    HistoricPassGateFactory gate;
    // Retrievals allowed in flight beyond the first, until the provider's account says otherwise.
    int inFlightLimit = 4;
    // A string setting without which the source's history answers status 13 (its token or
    // password), and a long setting that must not be 0 (its switch); 0 when the source has none.
    std::int32_t tokenSetting = 0;
    std::int32_t switchSetting = 0;
    // The source serves daily bars only: weeks and months answer status 3.
    bool dailyBarsOnly = false;
    // The source's retrievals run on a pool of its own (one client connection held open).
    bool ownThreadPool = false;
    // The source is updated a whole market day at a time, never symbol by symbol: it learns its
    // symbols from the market days it fetches, not from requests.
    bool wholeMarketDays = false;
    // The source's symbol cache is refreshed at the source's market rollover time; a source
    // without one refreshes once a day.
    bool hasRolloverTime = false;
};

// Sets the profile of a source (replacing any earlier one). Called at start-up, before the
// historic thread starts.
void RegisterHistoricSourceProfile(std::int32_t sourceId, CHistoricSourceProfile profile);

// The profile of a source: the registered one, else the built-in one of a source this thread
// connects itself, else the defaults. Safe from any thread.
CHistoricSourceProfile HistoricSourceProfileOf(std::int32_t sourceId);
