#pragma once
// The request state of a symbol whose history is stored and complete over the range it asked
// for: a retrieval of it finds nothing missing.

#include <cstdint>

#include "engine/model/bars/historic_symbol_state.h"

namespace jov::historic::test {

inline HistoricSymbolState NothingMissingState(HistoricSymbolState state) {
    state.barsRequested = 0;
    state.firstStoredDate = 45000;
    state.lastStoredDate = 45100;
    state.latestRequestedDate = 45100;
    state.earliestRequestedDate = 45000;
    state.storedBarCount = 70;
    state.historyComplete = 1;
    return state;
}

}  // namespace jov::historic::test
