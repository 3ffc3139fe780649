#pragma once
// CQuoteHolds: the quotes a poller's requests hold, each with the number of requests out for it.
// A poller at rest holds every attached quote once per cycle and lets each go as its answer is
// read; the entry of a quote let go stays (at zero) for the next cycle's hold, so that a cycle
// costs no allocation per quote. The entries at zero are dropped once they outnumber the
// quotes the poller has by far and none is held.
//
// The holds belong to one thread, the poller's.

#include <cstddef>
#include <unordered_map>

class CQuote2;

class CQuoteHolds {
  public:
    void Hold(CQuote2* quote);
    // Lets one hold of the quote go; a quote not held is left as it is.
    void Release(CQuote2* quote);
    bool IsHeld(CQuote2* quote) const;
    bool AnyHeld() const { return held_ > 0; }
    // Drops the entries at zero when none is held and they are far more than `quotes`.
    void Trim(size_t quotes);
    void Clear();

  private:
    std::unordered_map<CQuote2*, unsigned> counts_;
    size_t held_ = 0;  // the quotes whose count is above zero
};
