#pragma once
// The state of one retrieval of missing history: the source and symbol it is for, a copy of
// the symbol's request state, and, once the provider answered, the bars it produced.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "platform/win/cstring.h"

namespace jov::net {
class CConnectionBackoff;
}

class CHistoricRetrievalInfo {
  public:
    // Copies the state (an empty daily state when none is given).
    CHistoricRetrievalInfo(std::int32_t source, const HistoricSymbolState* state, bool marketDay);
    virtual ~CHistoricRetrievalInfo();
    CHistoricRetrievalInfo(const CHistoricRetrievalInfo&) = delete;
    CHistoricRetrievalInfo& operator=(const CHistoricRetrievalInfo&) = delete;

    // Hands the bar set to the consumer, which applies and frees it.
    std::unique_ptr<CHistoricBarSet> TakeBarSet() { return std::move(barSet); }

    HistoricSymbolState requestState;
    CString statusText;  // "LOOP" or "NO CONNECT" when the retrieval ended abnormally
    std::vector<CString> firstList;
    std::vector<CString> secondList;
    std::int32_t sourceId;
    bool marketDay;
    std::unique_ptr<CHistoricBarSet> barSet;
    // The peer that a failed retrieval could not reach (its last transfer's), or none.
    jov::net::CConnectionBackoff* unreachablePeer = nullptr;
    // The source's addresses as they stood when the retrieval started (a count of their
    // changes): an outage it meets after they changed is of a host no longer asked.
    std::uint64_t addressEra = 0;
};
