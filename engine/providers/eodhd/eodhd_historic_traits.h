#pragma once
// EODHD's traits for the historic core: its source waits for the updater's start-up and its daily
// request limit, and tells the updater when it goes.

// Called once at start-up, before the historic thread starts.
void RegisterEODHDHistoricTraits();
