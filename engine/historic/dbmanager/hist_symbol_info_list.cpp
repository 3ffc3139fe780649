#include "engine/historic/dbmanager/hist_symbol_info_list.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/client/request_array.h"
#include "common/helpers/contract_text.h"
#include "engine/core/status_logs.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/historic/dbmanager/calc_registry.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/dbmanager/historicals_request.h"
#include "engine/quotes/symbol_forms.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {
constexpr UINT kMsgSourceDataChanged = WM_USER + 21;  // 1045

// The status of an indicator answer still being computed.
constexpr LONG kCalculating = 207;

bool HasRowWithStatus(CRequestArray& request, LONG status) {
    for (LONG row = 1; request.GetFieldId(row) != -1; ++row)
        if (request.GetCellType(1, row) == VT_I2 && request.GetCellInt(row, 1) == status) return true;
    return false;
}

// The historic thread's pass takes at most this many calculation steps; so does one request.
constexpr int kCalculationStepsPerRequest = 31;
}  // namespace

CHistSymbolInfoList::CHistSymbolInfoList(std::int32_t sourceId, const CFieldCatalog* catalog)
    : sourceId_(sourceId), catalog_(catalog) {}

CHistSymbolInfoList::~CHistSymbolInfoList() { Remove(L"***"); }

CCalcRegistry* CHistSymbolInfoList::GetCalcRegistry() const {
    return manager_ ? manager_->GetCalcRegistry() : nullptr;
}

CHistoricalsJOV2SymbolInfo* CHistSymbolInfoList::FindOrAdd(const CString& symbol) {
    std::lock_guard<CSymbolListLock> lock(mapLock_);
    Entry& slot = map_[symbol];
    if (!slot) slot = std::make_shared<CHistoricalsJOV2SymbolInfo>(symbol, this, sourceId_);
    return slot.get();
}

std::shared_ptr<CHistoricalsJOV2SymbolInfo> CHistSymbolInfoList::Find(const CString& symbol) const {
    std::lock_guard<CSymbolListLock> lock(mapLock_);
    const auto found = map_.find(symbol);
    return found == map_.end() ? nullptr : found->second;
}

void CHistSymbolInfoList::AddFromRequest(wchar_t letter, CRequestArray& request) {
    CString symbol = request.GetSymbol();
    if (sourceId_ == 1031) symbol = AddUSExchangeSuffix(symbol);
    if (sourceId_ == 1004) symbol = SplitContractText(symbol).Symbol;
    CHistoricalsJOV2SymbolInfo* entry = FindOrAdd(symbol);
    {
        // Registration and the answer from the database are one step for other requests of
        // the symbol: none sees the rows registered but not yet answered.
        std::lock_guard<CSymbolEntryLock> entryLock(entry->Lock());
        if (!entry->RegisterRequest(letter, request, catalog_)) return;
        if (!AnswerStoredNow(*entry, letter, request)) {
            AddUnique(entry);
            return;
        }
    }
    // The calculation steps take other symbols' locks: this one's is let go first.
    if (!HasRowWithStatus(request, kCalculating) || !ComputeNewIndicators()) return;
    std::lock_guard<CSymbolEntryLock> entryLock(entry->Lock());
    entry->RegisterRequest(letter, request, catalog_);
    if (HasRowWithStatus(request, kCalculating)) AddUnique(entry);
}

bool CHistSymbolInfoList::AnswerStoredNow(CHistoricalsJOV2SymbolInfo& entry, wchar_t letter,
                                          CRequestArray& request) {
    // A symbol the database already holds is answered from it in the call that asks: the
    // client sees stored bars and the indicators over them at once rather than after the
    // historic thread's next pass. A new symbol is added and fetched by that pass, and intraday
    // requests have their own queue.
    if (!manager_ || letter == L'I') return false;
    const CHistSymbolIndex* index = manager_->GetSymbolIndex();
    if (!index || !index->Contains(entry.GetSymbol())) return false;
    // Only the answers still waiting are read: the kept ones are current.
    manager_->QueueSymbolRequests(entry, true, false);
    entry.RegisterRequest(letter, request, catalog_);
    // What still waits for bars or a retry goes the pass's way as before; an indicator still to
    // be computed is computed by the caller.
    for (LONG row = 1; request.GetFieldId(row) != -1; ++row) {
        if (request.GetCellType(1, row) != VT_I2) continue;
        const LONG status = request.GetCellInt(row, 1);
        if (status != kCalculating && IsAnswerStillToCome(status)) return false;
    }
    return true;
}

bool CHistSymbolInfoList::ComputeNewIndicators() {
    // The calculators this request made are computed over the stored bars now, as the historic
    // thread's calculation step would; each step answers its symbol's kept requests again.
    CCalcRegistry* registry = manager_->GetCalcRegistry();
    if (!registry || registry->GetPendingCount() <= 0) return false;
    CString line;
    line.Format(L"Processing jovxh... Calculations (%d)", registry->GetPendingCount());
    if (CStatusItem* log = GetStatusLog(sourceId_)) log->AddLine(line, true);
    for (int step = 0; step < kCalculationStepsPerRequest && registry->GetPendingCount() > 0; ++step)
        if (manager_->RunPendingCalculations() <= 0) break;
    return true;
}

CHistSymbolInfoList::Entry CHistSymbolInfoList::FindEntry(CHistoricalsJOV2SymbolInfo* entry) const {
    std::lock_guard<CSymbolListLock> lock(mapLock_);
    for (const auto& [text, held] : map_)
        if (held.get() == entry) return held;
    return nullptr;
}

void CHistSymbolInfoList::AddUnique(CHistoricalsJOV2SymbolInfo* entry) {
    Entry held = FindEntry(entry);
    if (!held) return;
    std::lock_guard<CSymbolListLock> lock(pendingLock_);
    if (std::find(pending_.begin(), pending_.end(), held) != pending_.end()) return;
    pending_.push_back(held);
    ++notifyCount_;
}

void CHistSymbolInfoList::AddIntradayUnique(CHistoricalsJOV2SymbolInfo* entry) {
    Entry held = FindEntry(entry);
    if (!held) return;
    std::lock_guard<CSymbolListLock> lock(pendingLock_);
    if (std::find(intraday_.begin(), intraday_.end(), held) != intraday_.end()) return;
    intraday_.push_back(held);
    ++notifyCount_;
}

bool CHistSymbolInfoList::TakeNotifyCount() {
    std::lock_guard<CSymbolListLock> lock(pendingLock_);
    return std::exchange(notifyCount_, 0) > 0;
}

bool CHistSymbolInfoList::RequeueAll() {
    {
        std::lock_guard<CSymbolListLock> mapLock(mapLock_);
        std::lock_guard<CSymbolListLock> lock(pendingLock_);
        for (const auto& [text, entry] : map_)
            if (std::find(pending_.begin(), pending_.end(), entry) == pending_.end())
                pending_.push_back(entry);
    }
    return ProcessPending(false, true);
}

CHistSymbolInfoList::Entry CHistSymbolInfoList::TakeHead(std::deque<Entry>& queue) {
    std::lock_guard<CSymbolListLock> lock(pendingLock_);
    if (queue.empty()) return nullptr;
    Entry head = queue.front();
    queue.pop_front();
    return head;
}

bool CHistSymbolInfoList::ProcessPending(bool flagA, bool flagB) {
    if (!manager_) return false;
    bool any = false;
    // The lock is released before each entry is processed, so processing may queue more.
    while (Entry entry = TakeHead(pending_)) {
        any = manager_->QueueSymbolRequests(*entry, flagA, flagB) || any;
    }
    while (Entry entry = TakeHead(intraday_)) {
        any = manager_->QueueIntradayRequests(*entry) || any;
    }
    return any;
}

void CHistSymbolInfoList::NotifyAll() {
    // The entries' own locks come before the map's: the map is let go before they are taken.
    std::vector<Entry> entries;
    {
        std::lock_guard<CSymbolListLock> lock(mapLock_);
        for (const auto& [text, entry] : map_) entries.push_back(entry);
    }
    for (const Entry& entry : entries) entry->RaisePassCounters();
    PostDataChanged();
}

void CHistSymbolInfoList::PostDataChanged() const {
    if (HWND window = notifyWindow_.load())
        ::PostMessage(window, kMsgSourceDataChanged, static_cast<WPARAM>(sourceId_), 0);
}

void CHistSymbolInfoList::Unqueue(std::deque<Entry>& queue, const CHistoricalsJOV2SymbolInfo* entry) {
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const Entry& e) { return e.get() == entry; }),
                queue.end());
}

void CHistSymbolInfoList::Remove(const CString& symbol) {
    std::lock_guard<CSymbolListLock> mapLock(mapLock_);
    std::lock_guard<CSymbolListLock> lock(pendingLock_);
    if (symbol == L"***") {
        pending_.clear();
        intraday_.clear();
        map_.clear();
        return;
    }
    const auto found = map_.find(symbol);
    if (found == map_.end()) return;
    // Off both queues first: a queued entry must never be processed after its removal.
    Unqueue(pending_, found->second.get());
    Unqueue(intraday_, found->second.get());
    map_.erase(found);
}

size_t CHistSymbolInfoList::Count() const {
    std::lock_guard<CSymbolListLock> lock(mapLock_);
    return map_.size();
}

size_t CHistSymbolInfoList::PendingCount() const {
    std::lock_guard<CSymbolListLock> lock(pendingLock_);
    return pending_.size();
}
