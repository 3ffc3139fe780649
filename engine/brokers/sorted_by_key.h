#pragma once
// Binary search over a vector of owned records kept ascending by a text key (ordinal,
// case-sensitive), one record per key: accounts by id, positions by symbol.

#include <memory>
#include <vector>

#include "platform/win/cstring.h"

namespace jov::brokers {

// The index of the first record whose key is not below `key`.
template <typename T, typename KeyOf>
std::size_t LowerBoundByKey(const std::vector<std::unique_ptr<T>>& records, const CString& key, KeyOf keyOf) {
    std::size_t low = 0, high = records.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (keyOf(*records[middle]).Compare(key) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

template <typename T, typename KeyOf>
T* FindByKey(const std::vector<std::unique_ptr<T>>& records, const CString& key, KeyOf keyOf) {
    const std::size_t at = LowerBoundByKey(records, key, keyOf);
    return at < records.size() && keyOf(*records[at]).Compare(key) == 0 ? records[at].get() : nullptr;
}

// Inserts in key order; a record with the same key is replaced (and freed), so that every record
// is reached once and freed once.
template <typename T, typename KeyOf>
T* InsertOrReplaceByKey(std::vector<std::unique_ptr<T>>& records, std::unique_ptr<T> record, KeyOf keyOf) {
    const CString key = keyOf(*record);
    const std::size_t at = LowerBoundByKey(records, key, keyOf);
    T* inserted = record.get();
    if (at < records.size() && keyOf(*records[at]).Compare(key) == 0)
        records[at] = std::move(record);
    else
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
    return inserted;
}

}  // namespace jov::brokers
