#include "engine/providers/jov2/sorted_row_array.h"

int CompareCRawQuoteBaseClass(const CRawQuotejov2iex2Base* a, const CRawQuotejov2iex2Base* b) {
    if (!a || !b) return 0;
    const CString* keyA = a->SortKey();
    const CString* keyB = b->SortKey();
    if (!keyA || !keyB) return 0;
    // Ordinal comparison of the code units; a prefix sorts first.
    return keyA->str().compare(keyB->str());
}

int CSortedArrayEx::OrderedInsert(std::unique_ptr<CRawQuotejov2iex2Base> row) {
    int hi = GetSize() - 1;
    int mid = hi / 2;
    if (rows_.empty()) {
        rows_.push_back(std::move(row));
        return 0;
    }
    int lo = 0;
    for (;;) {
        const int order = CompareCRawQuoteBaseClass(row.get(), rows_[static_cast<size_t>(mid)].get());
        if (order == 0) {
            rows_[static_cast<size_t>(mid)] = std::move(row);
            return mid;
        }
        if (order < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
        mid = lo + (hi - lo) / 2;
        if (hi < lo) {
            rows_.insert(rows_.begin() + mid, std::move(row));
            return mid;
        }
    }
}
