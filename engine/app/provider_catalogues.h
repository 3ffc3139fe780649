#pragma once
// The providers' process-wide catalogues that depend on the loaded settings: the table sets of
// the FMP, Schwab and Tradier databases, and the EODHD exchanges with their switches.

// Called once at start-up, after the options are loaded and before any worker starts.
void PrepareProviderCatalogues();
