#include "engine/streaming/quote_holds.h"

void CQuoteHolds::Hold(CQuote2* quote) {
    if (counts_[quote]++ == 0) ++held_;
}

void CQuoteHolds::Release(CQuote2* quote) {
    auto found = counts_.find(quote);
    if (found == counts_.end() || found->second == 0) return;
    if (--found->second == 0) --held_;
}

bool CQuoteHolds::IsHeld(CQuote2* quote) const {
    if (held_ == 0) return false;
    auto found = counts_.find(quote);
    return found != counts_.end() && found->second > 0;
}

void CQuoteHolds::Trim(size_t quotes) {
    // A freed quote's entry stays at zero; another quote at its address starts there unheld.
    if (held_ == 0 && counts_.size() > 2 * quotes + 64) counts_.clear();
}

void CQuoteHolds::Clear() {
    counts_.clear();
    held_ = 0;
}
