#pragma once
// CSortedArrayEx: rows of one class kept in ascending order of their key, one row per key; a
// later row with a key already held takes the earlier row's place. The array owns its rows
// until a consumer takes them.

#include <memory>
#include <vector>

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

// Orders two rows of one class by the key of their file type (ordinal, case-sensitive);
// 0 for a null row or a class without a key.
int CompareCRawQuoteBaseClass(const CRawQuotejov2iex2Base* a, const CRawQuotejov2iex2Base* b);

class CSortedArrayEx {
  public:
    // Inserts the row by halving the search range; returns its index.
    int OrderedInsert(std::unique_ptr<CRawQuotejov2iex2Base> row);

    int GetSize() const { return static_cast<int>(rows_.size()); }
    const CRawQuotejov2iex2Base* GetAt(int index) const { return rows_[static_cast<size_t>(index)].get(); }
    // Hands every row over and leaves the array empty.
    std::vector<std::unique_ptr<CRawQuotejov2iex2Base>> TakeAll() { return std::exchange(rows_, {}); }

  private:
    std::vector<std::unique_ptr<CRawQuotejov2iex2Base>> rows_;
};
