#pragma once
// The in-memory index of a historic database's symbols: every symbol with its Symbols row, one
// list per period of the symbols that keep it, the retrievals in progress, the last symbol id
// given out and the count of symbols with pending work. Grids read it while the historic
// threads change it, so every access takes the index's own lock.

#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "common/rtd/sorted_array_ex.h"
#include "engine/database/period_code.h"
#include "platform/win/cstring.h"

// One index entry, copied by value.
struct CDBRecordInfo {
    static constexpr int kTextCapacity = 55;  // 54 characters and the terminator

    CDBRecordInfo() = default;
    // The text is cut to 54 characters.
    CDBRecordInfo(const CString& symbol, std::int64_t recordId);
    CString Text() const { return CString(text); }

    wchar_t text[kTextCapacity] = {};
    std::int32_t value = 0;
    std::int64_t recordId = -1;
    std::int32_t updateCount = 1;
};

// Orders entries by their text, code unit by code unit as unsigned numbers.
struct CompareHistChars {
    static int Compare(const CDBRecordInfo* a, const CDBRecordInfo* b);
};

class CHistSymbolIndex {
  public:
    static constexpr int kPeriodCount = 4;

    CHistSymbolIndex() = default;
    ~CHistSymbolIndex();
    CHistSymbolIndex(const CHistSymbolIndex&) = delete;
    CHistSymbolIndex& operator=(const CHistSymbolIndex&) = delete;

    // Entries of the D, W, M or I list, or of the main list for any other letter; in fixed-list
    // mode W, M and I give 0 and every other letter the table's row count.
    int GetSymbolCount(wchar_t letter) const;
    // Adds the entry to the main list and to period list `period` (0 to 3) where absent.
    void AddSymbol(int period, const CDBRecordInfo& entry);
    // Adds the entry to the main list only, where absent.
    void AddToMainList(const CDBRecordInfo& entry);
    // Removes the symbol from period list `period` where present.
    void RemoveFromPeriod(int period, const CString& symbol);
    // Removes the symbol from the main list and from every period list.
    void RemoveSymbol(const CString& symbol);
    bool ContainsInPeriod(int period, const CString& symbol) const;
    bool Contains(const CString& symbol) const;
    // Raises the symbol's update count (-1 becomes 1); nothing when absent.
    void CountUpdate(const CString& symbol);
    // The symbol's update count, 0 when absent.
    std::int32_t GetUpdateCount(const CString& symbol) const;
    void Clear();
    // Empties the lists and the active count for a rebuild from the Symbols rows; the symbol ids
    // given out and the symbols in progress stay, so that nothing added or handed out meanwhile
    // gets an id twice or is handed out again.
    void ClearForRebuild();
    // A copy of the main list, in its sorted order (for the grids' walk).
    std::vector<CDBRecordInfo> Entries() const;

    // Gives out the next symbol id: one above the last given out.
    std::int32_t TakeNextSymbolId();
    std::int32_t GetLastSymbolNumber() const;
    // Raises the last symbol number to `id` when that is larger.
    void RaiseLastSymbolNumber(std::int32_t id);

    // The count of symbols with pending work: raised (capped at the main list's size) or
    // lowered by the symbol records; untouched in fixed-list mode.
    void RaiseActiveCount();
    void LowerActiveCount();
    std::int32_t GetActiveCount() const;
    void SetActiveCount(std::int32_t count);

    bool IsFixedListMode() const;
    void SetFixedListMode(bool fixed, std::int32_t total);

    void AddInProgress(const CString& symbol);
    void RemoveInProgress(const CString& symbol);
    bool IsInProgress(const CString& symbol) const;
    bool HasInProgress() const;

  private:
    using EntryList = CSortedArrayEx<CDBRecordInfo, CompareHistChars>;

    static bool InsertAbsent(EntryList& list, const CDBRecordInfo& entry);
    static void RemoveFrom(EntryList& list, const CString& symbol);
    static int FindText(const EntryList& list, const CString& symbol);
    static void Empty(EntryList& list);

    mutable std::recursive_mutex mutex_;
    std::int32_t cursor_ = 0;
    std::int32_t lastSymbolNumber_ = kFirstSymbolIdBase;
    std::int32_t activeCount_ = 0;
    EntryList main_;
    EntryList periods_[kPeriodCount];
    std::list<CString> inProgress_;
    bool fixedListMode_ = false;
    std::int32_t total_ = 0;
};
