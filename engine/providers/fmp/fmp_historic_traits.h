#pragma once
// FMP's traits for the historic core: its source waits for the updater's symbol table, runs as
// many retrievals at once as the account allows, and tells the updater when it goes.

// Called once at start-up, before the historic thread starts.
void RegisterFMPHistoricTraits();
