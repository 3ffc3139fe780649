#pragma once
// The change-counter request that the add-in sends from its "exceljov" handler: code 2000 for
// the symbol "NEWPROCESSING" with 71 item rows, and the record of the counters the engine
// answers, each next to the value last seen.

#include <cstdint>

#include "common/client/request_array.h"
#include "common/settings/settings_counters.h"

class CNewProcessingCounters {
  public:
    static constexpr int kQuoteSources = 23;

    // Reads the answer: row 1 the recalculation counter, row 2 the settings counter, rows 4 to
    // 26 the quote-source counters.
    void Read(const CRequestArray& answer);
    // Each compares with the value last seen and remembers the new one.
    bool TakeSettingsChange();
    bool TakeRecalculationChange();
    bool TakeQuoteSourceChange();

  private:
    double m_recalc = 0, m_recalcSeen = 0;
    double m_settings = 0, m_settingsSeen = 0;
    double m_sources[kQuoteSources] = {}, m_sourcesSeen[kQuoteSources] = {};
};

// Fills the request: code 2000, the symbol, one item row per counter group.
void BuildNewProcessingRequest(CRequestArray& request, const CString& symbol = L"NEWPROCESSING");
