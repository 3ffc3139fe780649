#pragma once
// The symbols of one source with placed historical requests: their bookkeeping by symbol text
// and two queues of symbols whose requests must still be answered from the database (every
// period, and intraday). Entries are shared with the queues, so removing a symbol never leaves
// a queue pointing at a deleted entry.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "engine/historic/dbmanager/symbol_list_lock.h"
#include "platform/win/cstring.h"
#include "platform/win/hwnd.h"

class CFieldCatalog;
class CCalcRegistry;
class CHistDBManager;
class CHistoricalsJOV2SymbolInfo;
class CRequestArray;

class CHistSymbolInfoList {
  public:
    explicit CHistSymbolInfoList(std::int32_t sourceId, const CFieldCatalog* catalog = nullptr);
    ~CHistSymbolInfoList();

    void SetManager(CHistDBManager* manager) { manager_ = manager; }
    // The calculators of the source's symbols; null without a manager.
    CCalcRegistry* GetCalcRegistry() const;
    // The GUI window told when every symbol's requests were touched (null: nobody is told).
    void SetNotifyWindow(HWND window) { notifyWindow_.store(window); }

    // The symbol's entry, created when missing (never null).
    CHistoricalsJOV2SymbolInfo* FindOrAdd(const CString& symbol);
    // The symbol's entry, or null; shared, so that a removal meanwhile leaves the caller's copy.
    std::shared_ptr<CHistoricalsJOV2SymbolInfo> Find(const CString& symbol) const;
    // Registers the request with its symbol's entry and queues the entry when new work arose.
    void AddFromRequest(wchar_t letter, CRequestArray& request);
    // Appends the entry to the pending queue unless it is in it.
    void AddUnique(CHistoricalsJOV2SymbolInfo* entry);
    void AddIntradayUnique(CHistoricalsJOV2SymbolInfo* entry);
    // Queues every entry, then processes the queues.
    bool RequeueAll();
    // Drains both queues through the manager; true when any symbol got a new answer.
    bool ProcessPending(bool flagA, bool flagB);
    // True when symbols were queued since the last call (each queued symbol counts once).
    bool TakeNotifyCount();
    // Raises every entry's pass counters, then tells the GUI window once.
    void NotifyAll();
    // Tells the GUI window that the source's data changed (WM_USER+21 with the source id), so
    // open views ask again.
    void PostDataChanged() const;
    // "***" removes every entry; any other text that symbol's entry.
    void Remove(const CString& symbol);

    size_t Count() const;
    size_t PendingCount() const;

  private:
    using Entry = std::shared_ptr<CHistoricalsJOV2SymbolInfo>;
    // Answers the request's rows from the database when the symbol is stored there; false when
    // the entry must wait for the historic thread's pass.
    bool AnswerStoredNow(CHistoricalsJOV2SymbolInfo& entry, wchar_t letter, CRequestArray& request);
    // Runs the calculation steps of the calculators made meanwhile; false when none waited.
    bool ComputeNewIndicators();
    Entry FindEntry(CHistoricalsJOV2SymbolInfo* entry) const;
    static void Unqueue(std::deque<Entry>& queue, const CHistoricalsJOV2SymbolInfo* entry);
    Entry TakeHead(std::deque<Entry>& queue);

    std::int32_t sourceId_;
    const CFieldCatalog* catalog_;
    // Both last in the lock order (lock_order.h): an entry's lock is never taken under them.
    mutable CSymbolListLock mapLock_;
    std::map<CString, Entry> map_;
    mutable CSymbolListLock pendingLock_;
    std::deque<Entry> pending_;
    std::deque<Entry> intraday_;
    int notifyCount_ = 0;  // under pendingLock_
    CHistDBManager* manager_ = nullptr;
    std::atomic<HWND> notifyWindow_{nullptr};
};
