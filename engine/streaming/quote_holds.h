#pragma once
// CQuoteHolds: the quotes a poller's requests hold, each with the number of requests out for it.
// A poller at rest holds every attached quote once per cycle and lets each go as its answer is
// read; the entry of a quote let go stays (at zero) for the next cycle's hold, so that a cycle
// costs no allocation per quote. The entries at zero are dropped once they outnumber the
// quotes the poller has by far and none is held.
//
// A quote whose last request failed (no answer came) is marked as waiting until a request for it
// is answered: the poller asks the waiting quotes first, so that a provider that takes only so
// many requests at once, and drops the last of a cycle, leaves no batch behind for ever.
//
// The holds belong to one thread, the poller's.

#include <cstddef>
#include <unordered_map>

class CQuote2;

class CQuoteHolds {
  public:
    void Hold(CQuote2* quote);
    // Lets one hold of the quote go; a quote not held is left as it is. With `answered`, the
    // hold's request ended: whether it brought an answer ends or begins the quote's wait.
    void Release(CQuote2* quote);
    void Release(CQuote2* quote, bool answered);
    bool IsHeld(CQuote2* quote) const;
    bool AnyHeld() const { return held_ > 0; }
    // Whether the quote's last request failed, and whether any quote's did.
    bool Waits(CQuote2* quote) const;
    bool AnyWaiting() const { return waiting_ > 0; }
    // Drops the entries at zero when none is held and they are far more than `quotes`.
    void Trim(size_t quotes);
    void Clear();

  private:
    struct Entry {
        unsigned holds = 0;
        bool waits = false;
    };
    // Lets one hold of the quote go: its entry, or null when the quote was not held.
    Entry* LetOneHoldGo(CQuote2* quote);
    std::unordered_map<CQuote2*, Entry> counts_;
    size_t held_ = 0;     // the quotes whose count is above zero
    size_t waiting_ = 0;  // the quotes that wait
};
