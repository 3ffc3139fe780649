#include "engine/database/hist_symbol_index.h"

#include <algorithm>
#include <cwchar>

CDBRecordInfo::CDBRecordInfo(const CString& symbol, std::int64_t id) : recordId(id) {
    const int length = std::min(symbol.GetLength(), kTextCapacity - 1);
    std::wmemcpy(text, static_cast<const wchar_t*>(symbol), static_cast<size_t>(length));
    text[length] = L'\0';
}

int CompareHistChars::Compare(const CDBRecordInfo* a, const CDBRecordInfo* b) {
    for (int i = 0; i < CDBRecordInfo::kTextCapacity; ++i) {
        // Unsigned 16-bit code units, as the symbol texts are compared everywhere else.
        const auto x = static_cast<std::uint16_t>(a->text[i]);
        const auto y = static_cast<std::uint16_t>(b->text[i]);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
    return 0;
}

CHistSymbolIndex::~CHistSymbolIndex() { Clear(); }

int CHistSymbolIndex::FindText(const EntryList& list, const CString& symbol) {
    const CDBRecordInfo key(symbol, -1);
    // A text longer than an entry holds is never found: the entry would be its cut form.
    if (symbol.GetLength() >= CDBRecordInfo::kTextCapacity) return -1;
    return list.Find(&key);
}

bool CHistSymbolIndex::InsertAbsent(EntryList& list, const CDBRecordInfo& entry) {
    if (list.Find(&entry) >= 0) return false;
    auto* copy = new CDBRecordInfo(entry);
    copy->updateCount = 1;
    list.OrderedInsert(copy);
    return true;
}

void CHistSymbolIndex::RemoveFrom(EntryList& list, const CString& symbol) {
    const int at = FindText(list, symbol);
    if (at < 0) return;
    delete list.GetAt(at);
    list.RemoveAt(at);
}

void CHistSymbolIndex::Empty(EntryList& list) {
    for (CDBRecordInfo* entry : list) delete entry;
    list.RemoveAll();
}

int CHistSymbolIndex::GetSymbolCount(wchar_t letter) const {
    std::lock_guard lock(mutex_);
    const int period = StrictPeriodIndex(letter);
    if (fixedListMode_) return (period >= 1) ? 0 : total_;
    return period >= 0 ? periods_[period].GetSize() : main_.GetSize();
}

void CHistSymbolIndex::AddSymbol(int period, const CDBRecordInfo& entry) {
    std::lock_guard lock(mutex_);
    InsertAbsent(main_, entry);
    if (period >= 0 && period < kPeriodCount) InsertAbsent(periods_[period], entry);
}

void CHistSymbolIndex::AddToMainList(const CDBRecordInfo& entry) {
    std::lock_guard lock(mutex_);
    InsertAbsent(main_, entry);
}

void CHistSymbolIndex::RemoveFromPeriod(int period, const CString& symbol) {
    std::lock_guard lock(mutex_);
    if (period >= 0 && period < kPeriodCount) RemoveFrom(periods_[period], symbol);
}

void CHistSymbolIndex::RemoveSymbol(const CString& symbol) {
    std::lock_guard lock(mutex_);
    RemoveFrom(main_, symbol);
    for (EntryList& list : periods_) RemoveFrom(list, symbol);
}

bool CHistSymbolIndex::ContainsInPeriod(int period, const CString& symbol) const {
    std::lock_guard lock(mutex_);
    return period >= 0 && period < kPeriodCount && FindText(periods_[period], symbol) >= 0;
}

bool CHistSymbolIndex::Contains(const CString& symbol) const {
    std::lock_guard lock(mutex_);
    return FindText(main_, symbol) >= 0;
}

void CHistSymbolIndex::CountUpdate(const CString& symbol) {
    std::lock_guard lock(mutex_);
    const int at = FindText(main_, symbol);
    if (at < 0) return;
    CDBRecordInfo* entry = main_.GetAt(at);
    entry->updateCount = entry->updateCount == -1 ? 1 : entry->updateCount + 1;
}

std::int32_t CHistSymbolIndex::GetUpdateCount(const CString& symbol) const {
    std::lock_guard lock(mutex_);
    const int at = FindText(main_, symbol);
    return at < 0 ? 0 : main_.GetAt(at)->updateCount;
}

void CHistSymbolIndex::Clear() {
    std::lock_guard lock(mutex_);
    Empty(main_);
    for (EntryList& list : periods_) Empty(list);
    inProgress_.clear();
    lastSymbolNumber_ = kFirstSymbolIdBase;
    activeCount_ = 0;
    cursor_ = 0;
}

void CHistSymbolIndex::ClearForRebuild() {
    std::lock_guard lock(mutex_);
    Empty(main_);
    for (EntryList& list : periods_) Empty(list);
    activeCount_ = 0;
    cursor_ = 0;
}

std::int32_t CHistSymbolIndex::TakeNextSymbolId() {
    std::lock_guard lock(mutex_);
    return ++lastSymbolNumber_;
}

std::int32_t CHistSymbolIndex::GetLastSymbolNumber() const {
    std::lock_guard lock(mutex_);
    return lastSymbolNumber_;
}

void CHistSymbolIndex::RaiseLastSymbolNumber(std::int32_t id) {
    std::lock_guard lock(mutex_);
    lastSymbolNumber_ = std::max(lastSymbolNumber_, id);
}

void CHistSymbolIndex::RaiseActiveCount() {
    std::lock_guard lock(mutex_);
    if (fixedListMode_) return;
    activeCount_ = std::min(activeCount_ + 1, main_.GetSize());
}

void CHistSymbolIndex::LowerActiveCount() {
    std::lock_guard lock(mutex_);
    if (fixedListMode_) return;
    activeCount_ = std::max(activeCount_ - 1, 0);
}

std::int32_t CHistSymbolIndex::GetActiveCount() const {
    std::lock_guard lock(mutex_);
    return activeCount_;
}

void CHistSymbolIndex::SetActiveCount(std::int32_t count) {
    std::lock_guard lock(mutex_);
    activeCount_ = count;
}

bool CHistSymbolIndex::IsFixedListMode() const {
    std::lock_guard lock(mutex_);
    return fixedListMode_;
}

void CHistSymbolIndex::SetFixedListMode(bool fixed, std::int32_t total) {
    std::lock_guard lock(mutex_);
    fixedListMode_ = fixed;
    total_ = total;
}

void CHistSymbolIndex::AddInProgress(const CString& symbol) {
    std::lock_guard lock(mutex_);
    if (std::find(inProgress_.begin(), inProgress_.end(), symbol) == inProgress_.end())
        inProgress_.push_back(symbol);
}

void CHistSymbolIndex::RemoveInProgress(const CString& symbol) {
    std::lock_guard lock(mutex_);
    inProgress_.remove(symbol);
}

bool CHistSymbolIndex::IsInProgress(const CString& symbol) const {
    std::lock_guard lock(mutex_);
    return std::find(inProgress_.begin(), inProgress_.end(), symbol) != inProgress_.end();
}

std::vector<CDBRecordInfo> CHistSymbolIndex::Entries() const {
    std::lock_guard lock(mutex_);
    std::vector<CDBRecordInfo> entries;
    for (int i = 0; i < main_.GetSize(); ++i) entries.push_back(*main_[i]);
    return entries;
}

bool CHistSymbolIndex::HasInProgress() const {
    std::lock_guard lock(mutex_);
    return !inProgress_.empty();
}
