#include "engine/streaming/quote_holds.h"

void CQuoteHolds::Hold(CQuote2* quote) {
    if (counts_[quote].holds++ == 0) ++held_;
}

CQuoteHolds::Entry* CQuoteHolds::LetOneHoldGo(CQuote2* quote) {
    auto found = counts_.find(quote);
    if (found == counts_.end() || found->second.holds == 0) return nullptr;
    if (--found->second.holds == 0) --held_;
    return &found->second;
}

void CQuoteHolds::Release(CQuote2* quote) { LetOneHoldGo(quote); }

void CQuoteHolds::Release(CQuote2* quote, bool answered) {
    Entry* entry = LetOneHoldGo(quote);
    if (!entry || entry->waits == !answered) return;
    entry->waits = !answered;
    answered ? --waiting_ : ++waiting_;
}

bool CQuoteHolds::IsHeld(CQuote2* quote) const {
    if (held_ == 0) return false;
    auto found = counts_.find(quote);
    return found != counts_.end() && found->second.holds > 0;
}

bool CQuoteHolds::Waits(CQuote2* quote) const {
    if (waiting_ == 0) return false;
    auto found = counts_.find(quote);
    return found != counts_.end() && found->second.waits;
}

void CQuoteHolds::Trim(size_t quotes) {
    // A freed quote's entry stays at zero; another quote at its address starts there unheld. The
    // marks of waiting quotes go with the entries: those quotes are then asked in their order.
    if (held_ == 0 && counts_.size() > 2 * quotes + 64) Clear();
}

void CQuoteHolds::Clear() {
    counts_.clear();
    held_ = 0;
    waiting_ = 0;
}
