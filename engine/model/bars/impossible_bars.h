#pragma once
// CImpossibleBars: the bars of one history answer that no market can have made (a price or a
// volume that is not finite, beyond 1e15, or a negative price), refused as a reader refuses a
// garbled value: such a bar is not stored, the bar stored for its day (if any) stays as it was,
// and one status line per answer says how many were refused and shows the first.

#include <cstdint>

#include "engine/model/bars/historic_bar.h"
#include "platform/win/cstring.h"

class CImpossibleBars {
  public:
    // True (and the bar counted) when a price or the volume of the bar cannot be.
    bool Refuses(const CHistoricBar& bar);
    int Count() const { return count_; }
    // Writes "<symbol>: n bar(s) refused, no possible value: <field> <value> on <date>" to the
    // status log when any was refused.
    void Report(int logId, const CString& symbol) const;

  private:
    int count_ = 0;
    std::int32_t firstDay_ = 0;
    const wchar_t* firstField_ = nullptr;
    double firstValue_ = 0;
};
