#pragma once
// The ISO 4217 currency codes the engine knows, with their English names. The Tiingo stream asks
// it whether both halves of a pair symbol are currencies (forex) or not (a crypto pair). Filled
// once while the options object is built, read without a lock afterwards.

#include <unordered_map>

#include "platform/win/cstring.h"

class CCurrencyTable {
  public:
    // Inserts the 177 codes and names; a second call changes nothing.
    void Fill();

    // True when the code is one of the table's keys (exact, case-sensitive).
    bool IsCurrencyCode(const CString& code) const;
    // The currency's English name; empty for a code that is not in the table.
    CString GetCurrencyName(const CString& code) const;
    int GetCount() const { return static_cast<int>(names_.size()); }

  private:
    std::unordered_map<CString, CString> names_;
};
