// The quote record's update from one EODHD real-time CSV line.

#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/quotes/quote2.h"

bool CQuote2::UpdateFromEODHD(const CEODHDRealTimeRow& row) {
    NoteFirstUpdate();
    if (row.noData) return MarkNotFound();
    bool changed = false;
    SetValue(100, row.close, changed);
    SetValue(103, row.high, changed);
    SetValue(104, row.low, changed);
    SetValue(102, row.open, changed);
    SetValue(105, row.volume, changed);
    SetValue(101, row.change, changed);
    SetValue(114, row.previousClose, changed);
    SetValue(115, row.changePercent, changed);
    SetValue(106, row.time, changed);
    SetDifference(138, row.high, row.low, changed);
    SetDifference(149, row.close, row.open, changed);
    // The name and exchange come from the EODHD symbol lists once they are loaded.
    const CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    if (GetText(112).IsEmpty() && catalog.symbolsLoaded.load()) {
        CString name, exchange;
        if (catalog.LookUpSymbol(GetSymbol(), name, exchange)) {
            SetText(112, name, changed);
            SetText(113, exchange, changed);
        }
    }
    return CompleteUpdate(changed);
}
