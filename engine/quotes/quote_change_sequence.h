#pragma once
// One number that moves whenever any quote record of the engine changes (a value, a text, the
// status, intraday data). Clients that ask for many quotes over and over (the RTD bridge) read
// it with the settings counters and skip asking again while it stands still. It starts at an
// unpredictable value in every engine process, so that a client never takes a new engine's
// sequence for the one it saw last.

#include <cstdint>

std::uint32_t QuoteChangeSequence();

namespace quote_change_detail {

// The open batches of this thread and whether a change was noted inside them. Inline with the
// thread's own variable: an update notes a change with every value it writes.
struct CBatchState {
    int depth = 0;
    bool pending = false;
    std::uint32_t noted = 0;  // changes this thread has noted, inside batches or not
};
extern constinit thread_local CBatchState tBatch;
void MoveSequence();

}  // namespace quote_change_detail

inline void NoteQuoteChange() {
    quote_change_detail::CBatchState& batch = quote_change_detail::tBatch;
    ++batch.noted;
    if (batch.depth > 0) {
        batch.pending = true;
        return;
    }
    quote_change_detail::MoveSequence();
}

// How many changes this thread has noted so far: a thread that applies an answer compares the
// count before and after to tell whether the answer changed any quote.
inline std::uint32_t QuoteChangesNotedOnThisThread() { return quote_change_detail::tBatch.noted; }

// While one of these lives on a thread, the changes that thread notes move the sequence once,
// when the outermost one ends, rather than once each: an update writes dozens of values, and a
// reader that saw the sequence before the last of them sees it move after all of them.
class CQuoteChangeBatch {
  public:
    CQuoteChangeBatch() { ++quote_change_detail::tBatch.depth; }
    ~CQuoteChangeBatch() {
        quote_change_detail::CBatchState& batch = quote_change_detail::tBatch;
        if (--batch.depth > 0 || !batch.pending) return;
        batch.pending = false;
        quote_change_detail::MoveSequence();
    }
    CQuoteChangeBatch(const CQuoteChangeBatch&) = delete;
    CQuoteChangeBatch& operator=(const CQuoteChangeBatch&) = delete;
};
