#pragma once
// One number that moves whenever any quote record of the engine changes (a value, a text, the
// status, intraday data). Clients that ask for many quotes over and over (the RTD bridge) read
// it with the settings counters and skip asking again while it stands still. It starts at an
// unpredictable value in every engine process, so that a client never takes a new engine's
// sequence for the one it saw last.

#include <cstdint>

std::uint32_t QuoteChangeSequence();
void NoteQuoteChange();

// While one of these lives on a thread, the changes that thread notes move the sequence once,
// when the outermost one ends, rather than once each: an update writes dozens of values, and a
// reader that saw the sequence before the last of them sees it move after all of them.
class CQuoteChangeBatch {
  public:
    CQuoteChangeBatch();
    ~CQuoteChangeBatch();
    CQuoteChangeBatch(const CQuoteChangeBatch&) = delete;
    CQuoteChangeBatch& operator=(const CQuoteChangeBatch&) = delete;
};
