#include "engine/model/bars/historic_symbol_state.h"

#include <algorithm>

#include "engine/core/date_helpers.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/net/data_request_kind.h"

namespace {

// Ranges shorter than this are widened: providers answer a few days cheaply, and a holiday
// inside a short range would otherwise look like missing data again.
constexpr std::int32_t kMinimumRangeDays = 21;

double DaysPerBar(std::int32_t period) {
    if (period == L'W') return 7.0;
    if (period == L'M') return 31.0;
    return 1.5;
}

std::int32_t UpdateLookBackDays(std::int32_t period) {
    if (period == L'W') return 80;
    if (period == L'M') return 300;
    return 21;
}

// Moves `from` back to the period's first day, as weekly and monthly providers index bars.
std::int32_t AlignFromToPeriod(std::int32_t period, std::int32_t from, std::int32_t to) {
    if (period == L'W') {
        const std::int32_t start = (to - from >= 80) ? from : to - 80;
        return MondayOfWeek(start);
    }
    if (period == L'M') {
        const std::int32_t start = (to - from >= 300) ? from : to - 300;
        return FirstDayOfMonth(start);
    }
    return from;
}

}  // namespace

HistoricSymbolState::HistoricSymbolState(wchar_t periodLetter, const CString& symbolText, std::int32_t source)
    : symbol(symbolText), period(periodLetter), sourceId(source) {
    symbol.Trim(L" \t\r\n");
}

bool HistoricSymbolState::AnyDataKindRequested() const {
    return std::any_of(dataKindStatus.begin(), dataKindStatus.end(), [](std::int32_t s) { return s == 1; });
}

bool HistoricSymbolState::IsCryptoOrForex() const {
    return note.CompareNoCase(L"crypto") == 0 || note.CompareNoCase(L"forex") == 0;
}

void CopyHistoricSymbolState(HistoricSymbolState& destination, const HistoricSymbolState* source) {
    destination = source ? *source : HistoricSymbolState();
}

bool PlanHistoricDateRange(HistoricSymbolState& state, std::int32_t& from, std::int32_t& to, CString& trace) {
    const std::int32_t today = jov::historic::TodayDayNumber();
    const double k = DaysPerBar(state.period);
    from = 0;
    to = 0;
    bool found = false;

    if (state.reset) {
        state.reset = false;
        if (state.firstStoredDate < state.earliestRequestedDate)
            state.earliestRequestedDate = state.firstStoredDate;
        state.firstStoredDate = 0;
        state.latestRequestedDate = 0;
        state.lastStoredDate = 0;
        trace += L"A";
    }

    if (state.firstStoredDate != 0 && state.latestRequestedDate != 0) {
        trace += L"F";
        if (!state.updateOnly) {
            trace += L"H";
            if (state.earliestRequestedDate == 0) {
                state.earliestRequestedDate = state.firstStoredDate;
                trace += L"I";
            }
            if (state.earliestRequestedDate < state.firstStoredDate) {
                trace += L"J";
                if (state.historyComplete != 1) {
                    from = state.earliestRequestedDate;
                    to = state.firstStoredDate;
                    trace += L"K";
                    found = true;
                }
            } else {
                trace += L"L";
                if (state.historyComplete == 1) {
                    trace += L"Z";
                } else if (state.storedBarCount < -state.barsRequested) {
                    trace += L"MN";
                    to = state.firstStoredDate;
                    from = state.firstStoredDate +
                           static_cast<std::int32_t>((state.barsRequested + state.storedBarCount) * k);
                    found = true;
                } else {
                    trace += L"MY";
                }
            }
        } else {
            to = today;
            from = today;
            if (state.lastStoredDate < today) from = state.lastStoredDate == 0 ? today : state.lastStoredDate;
            from -= UpdateLookBackDays(state.period);
            state.updateOnly = false;
            trace += L"G";
            found = true;
        }
    } else {
        trace += L"B";
        state.updateOnly = false;
        to = today;
        const auto depthStart = static_cast<std::int32_t>(today + state.barsRequested * k);
        if (state.earliestRequestedDate != 0) {
            trace += L"D";
            from = state.earliestRequestedDate - 5;
            if (depthStart < from) {
                from = depthStart;
                trace += L"E";
            }
        } else {
            from = depthStart;
            trace += L"C";
        }
        found = true;
    }

    if (!found) {
        from = 0;
        to = 0;
        return false;
    }
    trace += L"O";
    if (to - from < kMinimumRangeDays) {
        from = to - kMinimumRangeDays;
        trace += L"P";
    }
    from = std::max(AlignFromToPeriod(state.period, from, to), 1);
    return true;
}

CString FormatCacheFileName(const CDataRequestKind& kind, const CString& symbol) {
    return kind.FileName(symbol);
}
