#pragma once
// CDayQuote: the quote set of one real-time source: one record per symbol, kept in a map by
// symbol and in an array ordered by symbol, and the source's streaming thread that keeps the
// records current. The day-quote thread keeps one set per source and hands it every day-quote
// request of that source; the set answers in the caller's thread.
//
// The set's lock guards the map, the ordered array and the two counters; every operation that
// reads or changes them holds it. The set owns its records, except those its streaming thread
// still holds when they are dropped: the thread frees those after message 1038.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/client/request_array.h"
#include "engine/quotes/quote2.h"
#include "platform/win/critical_section.h"
#include "platform/win/hwnd.h"
#include "platform/win/object.h"

class CArchive;
class CDayQuoteThread;
class IQuoteStream;
class CRequestArray;

// Field ids the set answers itself.
inline constexpr int kFieldDelete = 212;
inline constexpr int kFieldSymbolCount = 221;
inline constexpr int kFieldUninitialisedCount = 222;
inline constexpr int kFieldAccountRefresh = 400000;

class CDayQuote : public CObject {
    DECLARE_DYNAMIC(CDayQuote)
  public:
    using SymbolMap = std::unordered_map<std::wstring, CQuote2*>;

    CDayQuote(int sourceId, CDayQuoteThread* owner, HWND notifyWindow);
    ~CDayQuote() override;

    // Removes the listed symbols, or every record when the list holds "***".
    virtual void DeleteSymbols(const std::vector<CString>& symbols);
    // Answers one day-quote request in place.
    virtual void AnswerRequest(CRequestArray& request);
    // Makes the record of a new symbol; the caller holds the lock. status (may be null) is set
    // to 0, or to 9 (too many symbols) or the refusal of the symbol's characters.
    virtual bool AddSymbol(const CString& symbol, int* status);

    // Writes or reads the set's records in the quote configuration file. Loading returns false
    // when a record read back damaged (the file's reading position is then lost).
    bool SerializeQuotes(CArchive& ar, int version);
    bool ShouldSave() const;

    // Windows that follow a symbol (GUI thread).
    CQuote2* AttachView(const CString& symbol, HWND view);
    void DetachView(const CString& symbol, HWND view);
    // The key under which a followed symbol's record is kept (the form AttachView looks up).
    CString ViewKey(const CString& symbol) const;
    // The record a window that follows the symbol is attached to, or null; the caller holds the
    // lock.
    CQuote2* FindViewRecord(const CString& symbol) const;
    // Every symbol followed by "\n".
    void ListSymbols(CString& out) const;

    // The record of a key, or null; the caller holds the lock.
    CQuote2* Find(const CString& key) const;
    // Calls fn for every record under the lock, in map order.
    void ForEachRecord(const std::function<void(CQuote2&)>& fn) const;

    int GetSourceId() const { return sourceId_; }
    const CString& GetSourceName() const { return sourceName_; }
    const CString& GetSourceCode() const { return sourceCode_; }
    CDayQuoteThread* GetOwner() const { return owner_; }
    CCriticalSection& GetLock() const { return lock_; }
    // The counter pair {symbol count, uninitialised count}, shared with every record.
    std::atomic<std::int32_t>* GetCounters() { return counters_; }
    int GetSymbolCount() const { return counters_[0].load(); }
    int GetUninitialisedCount() const { return counters_[1].load(); }
    // The map itself, for the streaming threads that walk it (under the lock).
    SymbolMap& GetSymbolMap() { return symbols_; }
    // The records ordered by symbol (ordinal comparison).
    const std::vector<CQuote2*>& GetOrderedRecords() const { return ordered_; }
    bool IsAccountRefreshRequested() const { return accountRefresh_.load(); }

    IQuoteStream* GetStream() const { return stream_; }
    DWORD GetStreamThreadId() const { return streamThreadId_; }
    // Hands the thread object over to the caller (the day-quote thread deletes it once ended).
    IQuoteStream* ReleaseStream();

    // The key under which a source keeps a symbol: Interactive Brokers' canonical contract
    // text, EODHD's form with an exchange suffix, else the symbol itself.
    static CString KeyOf(int sourceId, const CString& symbol);
    // The symbol limit of a source, or -1 for none.
    static int SymbolCap(int sourceId);

  protected:
    // For subclasses that keep no records (FinDynamics) and tests: no streaming thread started.
    struct NoStream {};
    CDayQuote(int sourceId, CDayQuoteThread* owner, HWND notifyWindow, NoStream);
    void StartStream(HWND notifyWindow);
    void LogToSource(const CString& text) const;

  private:
    void Insert(CQuote2* record);
    void RemoveFromOrder(CQuote2* record);
    // Removal steps of one record; counts it in busy when the streaming thread still holds it.
    void Remove(CQuote2* record, int& busy);
    void AttachToStream(CQuote2* record);

    CString sourceName_;
    int sourceId_;
    CString sourceCode_;
    CDayQuoteThread* owner_;
    mutable CCriticalSection lock_;
    IQuoteStream* stream_ = nullptr;
    DWORD streamThreadId_ = 0;
    std::atomic<std::int32_t> counters_[2] = {0, 0};
    SymbolMap symbols_;
    std::vector<CQuote2*> ordered_;
    std::atomic<bool> accountRefresh_{false};
};
