#pragma once
// CIBIntradayQuarterFiles: the cache of one-minute bars of the IB history source, one CSV file
// per calendar quarter ("IB_Intraday_<symbol>_Y<year>_Q<quarter>.csv" in the "Intraday"
// sub-folder of the IB folder setting). Load reads the quarters that cover the wanted days into
// the retrieval's bar set before the request; Save writes the bar set's day blocks back after
// the answer, the quarters newer than the newest cached one included.

#include <vector>

#include "platform/win/cstring.h"

class CHistoricBarSet;
class CHistoricRetrievalInfo;
class CStdioFile;

// The retrieval's bar set, made for the IB history source (its symbol, period and reload mark)
// when it has none yet.
CHistoricBarSet& IBRetrievalBarSet(CHistoricRetrievalInfo& retrieval);

class CIBIntradayQuarterFiles {
  public:
    // The cache file of a quarter of the symbol.
    static CString FileName(const CString& symbol, int year, int quarter);

    // Reads the cached quarters of the symbol from the one holding the start day on (the first
    // wanted day less 4 days; without one, the days setting 304 back from now) into the
    // retrieval's bar set. The names found stay listed, newest first.
    void Load(const CString& symbol, double firstWantedDay, CHistoricRetrievalInfo& retrieval);
    // Reads the rest of an open cache file into the retrieval's bar set; true when the column
    // header line was met.
    static bool ReadCsv(CStdioFile& file, CHistoricRetrievalInfo& retrieval);
    // Writes the bar set's one-minute day blocks into their quarters' files.
    void Save(CHistoricRetrievalInfo& retrieval);

    const std::vector<CString>& CachedFiles() const { return cachedFiles_; }

  private:
    std::vector<CString> cachedFiles_;  // newest first
};
