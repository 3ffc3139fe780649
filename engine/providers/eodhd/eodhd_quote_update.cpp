// The quote record's update from one EODHD real-time CSV line.

#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/quotes/quote2.h"

bool CQuote2::UpdateFromEODHD(const CEODHDRealTimeRow& row) {
    using Row = CEODHDRealTimeRow;
    constexpr int kOpen = Row::kOpenColumn, kHigh = kOpen + 1, kLow = kOpen + 2, kClose = kOpen + 3;
    // A record that has no price yet takes nothing from a row whose price is garbage: it waits on
    // for one, instead of showing a price of 0 the provider never sent.
    const bool garbled = !row.IsClean();
    if (!row.noData && garbled && !row.IsRead(kClose) && GetStatus() == kQuoteStatusNew) return false;
    NoteFirstUpdate();
    if (row.noData) return MarkNotFound();
    bool changed = false;
    // A column that carried no number leaves its field as it was (never a 0 with status OK).
    auto set = [&](int id, int column, double value) {
        if (row.IsRead(column)) SetValue(id, value, changed);
    };
    auto difference = [&](int id, int columnA, double a, int columnB, double b) {
        if (row.IsRead(columnA) && row.IsRead(columnB)) SetDifference(id, a, b, changed);
    };
    set(100, kClose, row.close);
    set(103, kHigh, row.high);
    set(104, kLow, row.low);
    set(102, kOpen, row.open);
    set(105, kOpen + 4, row.volume);
    set(101, kOpen + 6, row.change);
    set(114, kOpen + 5, row.previousClose);
    set(115, kOpen + 7, row.changePercent);
    set(106, Row::kTimestampColumn, row.time);
    difference(138, kHigh, row.high, kLow, row.low);
    difference(149, kClose, row.close, kOpen, row.open);
    return FinishEODHDUpdate(changed);
}

bool CQuote2::RepeatUpdateFromEODHD() {
    NoteFirstUpdate();
    return FinishEODHDUpdate(false);
}

bool CQuote2::FinishEODHDUpdate(bool changed) {
    // The name and exchange come from the EODHD symbol lists once they are loaded. A symbol the
    // lists did not name is looked up again only once they may answer otherwise.
    const CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    if (IsTextEmpty(112) && catalog.StartupJobsDone.load()) {
        const std::uint64_t lists = catalog.SymbolLookupVersion();
        if (lists != nameMissingInLists_) {
            CString name, exchange;
            if (catalog.LookUpSymbol(GetSymbol(), name, exchange)) {
                SetText(112, name, changed);
                SetText(113, exchange, changed);
            }
            if (IsTextEmpty(112)) nameMissingInLists_ = lists;
        }
    }
    return CompleteUpdate(changed);
}
