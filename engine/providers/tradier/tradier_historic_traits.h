#pragma once
// Tradier's traits for the historic core: when its historical source goes, the broker's updater,
// whose tables the source reads, stops its work.

// Called once at start-up, before the historic thread starts.
void RegisterTradierHistoricTraits();
