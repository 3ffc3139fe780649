#pragma once
// The one-minute history of a symbol from IQFeed, kept in one CSV file per calendar quarter
// ("IQFeed_Intraday_<symbol>_Y<year>_Q<quarter>.csv" in the "Intraday" folder of the IQFeed
// folder setting): read into the bar set before a request, rewritten from it afterwards.

#include <cstdint>
#include <vector>

#include "platform/win/cstring.h"

class CHistoricBarSet;

class CIQFeedQuarterFiles {
  public:
    explicit CIQFeedQuarterFiles(const CString& symbol) : symbol_(symbol) {}

    // Lists the stored quarter files back from the newest to the quarter of the reference day
    // (the last stored day less 4; or the setting's day count back from today), newest first.
    void Find(std::int32_t lastStoredDay);
    // Reads the listed files into the bar set.
    void Read(CHistoricBarSet& bars) const;
    // Writes the bar set's day series into their quarter files. When files were read before,
    // the older quarters stay as they are: the newest stored quarter and every newer quarter are
    // written.
    void Write(const CHistoricBarSet& bars) const;

    const std::vector<CString>& Files() const { return files_; }
    static CString FileNameOf(const CString& symbol, std::int32_t year, std::int32_t quarter);

  private:
    CString symbol_;
    std::vector<CString> files_;  // newest first
    std::int32_t newestYear_ = 0, newestQuarter_ = 0;
};
