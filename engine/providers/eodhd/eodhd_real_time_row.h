#pragma once
// CEODHDRealTimeRow: one line of EODHD's real-time CSV answer
// (code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p).
// A timestamp of "NA" means EODHD does not know the symbol.

#include "platform/win/cstring.h"

class CEODHDRealTimeRow {
  public:
    explicit CEODHDRealTimeRow(const CString& line);

    CString code;
    CString timestampText;
    CString gmtOffsetText;
    double open = 0, high = 0, low = 0, close = 0;
    double volume = 0;
    double previousClose = 0;
    double change = 0;
    double changePercent = 0;
    bool noData = false;
    double time = 0;  // the timestamp as a UTC OLE date
};
