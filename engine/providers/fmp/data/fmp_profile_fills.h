#pragma once
// One FMP company profile into the symbol's three rows of the FMP database: FMPSymbols, Summary
// and HistStats.

class CFMPData_Profile;
class CVDBTableBase;

// Loads (or starts) each of the profile symbol's rows in turn, fills it and releases it. A
// profile without a symbol is skipped. A missing table skips its row.
void StoreFMPProfile(CVDBTableBase* symbols, CVDBTableBase* summary, CVDBTableBase* stats,
                     const CFMPData_Profile& profile);
