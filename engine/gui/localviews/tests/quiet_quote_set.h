#pragma once
// A day-quote set that starts no streaming thread, so that a test writes its records itself, and
// that counts the symbol deletions it is asked for.

#include <vector>

#include "engine/quotes/day_quote.h"
#include "platform/win/cstring.h"

namespace jov::localviews::test {

class QuietQuoteSet : public CDayQuote {
  public:
    QuietQuoteSet(int sourceId, CDayQuoteThread* owner, HWND window)
        : CDayQuote(sourceId, owner, window, NoStream{}) {}
    void DeleteSymbols(const std::vector<CString>& symbols) override {
        deletions.push_back(symbols);
        CDayQuote::DeleteSymbols(symbols);
    }
    std::vector<std::vector<CString>> deletions;
};

// For RegisterQuoteSetClass.
inline CDayQuote* MakeQuietSet(int sourceId, CDayQuoteThread* owner, HWND window) {
    return new QuietQuoteSet(sourceId, owner, window);
}

}  // namespace jov::localviews::test
