#pragma once
// What the Symbols row of a historic database says about one period of one symbol, copied for
// the retrieval that fetches its missing bars, and the plan of the date range to fetch.

#include <array>
#include <cstdint>

#include "platform/win/cstring.h"

class CDataRequestKind;

class HistoricSymbolState {
  public:
    static constexpr int kDataKindCount = 30;

    HistoricSymbolState() = default;
    // The symbol is kept without surrounding blanks, tabs and line breaks.
    HistoricSymbolState(wchar_t periodLetter, const CString& symbolText, std::int32_t source);

    // True when any data-kind status is 1 (wanted).
    bool AnyDataKindRequested() const;
    // True when the symbol's asset class (the note) is "crypto" or "forex", in any case: such a
    // symbol has no dividends, splits, statements or option chains to ask for.
    bool IsCryptoOrForex() const;

    CString symbol;
    std::int32_t period = L'D';
    std::int32_t lastStoredDate = 0;
    std::int32_t historyComplete = 0;
    std::int32_t reserved1 = 0;
    std::int32_t firstStoredDate = 0;
    std::int32_t latestRequestedDate = 0;
    std::int32_t storedBarCount = 0;
    double lastUpdateTime = 0.0;
    std::int32_t earliestRequestedDate = 0;
    std::int32_t barsRequested = 0;  // 0 or negative: the deepest offset asked for
    std::int32_t counter = 0;
    std::int32_t reserved2 = 0;
    std::int32_t sourceId = 0;
    bool updateOnly = false;
    bool reset = false;
    std::int16_t retrievalStatus = 0;
    std::array<void*, 4> references{};
    std::int32_t reserved3 = 0;
    std::int32_t providerValue = 0;
    std::array<std::int32_t, kDataKindCount> dataKindStatus{};
    std::int32_t reserved4 = 0;
    CString note;
};

// One flag per data kind from dividends to company earnings (every status column but historic
// options, in column order): true when a retrieval fetched that kind.
using FundamentalsDoneFlags = std::array<bool, HistoricSymbolState::kDataKindCount - 1>;

// Copies every field; a null source gives an empty state.
void CopyHistoricSymbolState(HistoricSymbolState& destination, const HistoricSymbolState* source);

// The range of dates to ask the provider for. Appends one trace letter per decision. True with
// from and to set when there is a range; false with both 0 when nothing is missing.
bool PlanHistoricDateRange(HistoricSymbolState& state, std::int32_t& from, std::int32_t& to, CString& trace);

// The per-symbol cache-file name of a data kind: its pattern filled with the symbol, '/' in the
// symbol written as '~'; the bare pattern for an empty symbol.
CString FormatCacheFileName(const CDataRequestKind& kind, const CString& symbol);
