#pragma once
// The store of one list of provider items into a symbol's rows of one table: merge the list
// into the stored rows and, when the merge cannot lay it over them (a period that does not
// match, or a changed value of a record that rebuilds), delete the symbol's rows and write the
// list again. The whole store is one transaction, so a reader never sees a half-written symbol.

#include <memory>
#include <vector>

#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_answer_fields.h"
#include "platform/win/cstring.h"

// Holds the table's lock and an open transaction for the scope (joins a transaction that the
// caller already opened).
class CEODHDStoreScope {
  public:
    explicit CEODHDStoreScope(CVDBTableBase& table);
    ~CEODHDStoreScope();
    CEODHDStoreScope(const CEODHDStoreScope&) = delete;
    CEODHDStoreScope& operator=(const CEODHDStoreScope&) = delete;

  private:
    CVDBTableBase& table_;
    bool ownsTransaction_ = false;
};

template <class Entry>
std::vector<const CEODHDEntry*> EntryPointers(const std::vector<std::unique_ptr<Entry>>& list) {
    std::vector<const CEODHDEntry*> entries;
    entries.reserve(list.size());
    for (const auto& entry : list) entries.push_back(entry.get());
    return entries;
}

// An empty list or a missing table writes nothing.
template <class Record, class Entry, class... RecordArgs>
void StoreEODHDListWithRebuild(CVDBTableBase* table, const CString& symbol,
                               const std::vector<std::unique_ptr<Entry>>& list, RecordArgs... recordArgs) {
    if (!table || list.empty() || symbol.IsEmpty()) return;
    const std::vector<const CEODHDEntry*> entries = EntryPointers(list);
    CEODHDStoreScope scope(*table);
    auto attempt = [&] {
        auto record = std::make_unique<Record>(recordArgs...);
        record->SetTable(table);
        record->SelectByKey(symbol);
        record->LockTable();
        const bool merged = record->MergeList(entries);
        return std::make_pair(merged, std::move(record));
    };
    auto [merged, record] = attempt();
    if (merged) return;
    table->DeleteSelection(record.get());
    record.reset();
    attempt();  // the list alone now: every item is appended
}
