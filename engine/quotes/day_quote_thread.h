#pragma once
// CDayQuoteThread: owns the quote sets of every real-time source, one per source id, and is the
// entry point of every day-quote request. Requests are answered in the caller's thread
// (HandleRequest); the thread itself only keeps house: it loads the quote configuration at its
// start and saves it at its end and on the autosave interval, starts the IQFeed and TD
// Ameritrade sets when asked to, runs the start-up check once, completes Schwab account
// refreshes and stops the streaming threads at shutdown.
//
// Its lock guards the map of sets; it is always taken before a set's lock, never while one is
// held.

#include <atomic>
#include <functional>
#include <map>

#include "engine/core/engine_workers.h"
#include "engine/quotes/day_quote.h"
#include "platform/win/critical_section.h"
#include "platform/win/single_lock.h"
#include "platform/win/win_thread.h"

class CArchive;
class CRequestArray;

// Quote sets of their own class (the AAII sources) are made by a registered factory.
using QuoteSetFactory = CDayQuote* (*)(int sourceId, CDayQuoteThread* owner, HWND notifyWindow);
void RegisterQuoteSetClass(int sourceId, QuoteSetFactory factory);

// Registers CDayQuoteThread as the engine's day-quote worker; the engine calls it at start-up.
void RegisterDayQuoteWorker();

inline constexpr int kQuoteConfigVersion = 12;

class CDayQuoteThread : public CWinThread, public IDayQuoteWorker {
    DECLARE_DYNCREATE(CDayQuoteThread)
  public:
    CDayQuoteThread();
    // Deletes every quote set (and any streaming thread object still held).
    ~CDayQuoteThread() override;

    // The worker as the global document starts it.
    CWinThread* GetWinThread() override { return this; }
    // Before the thread is resumed: the window every quote set hands to its streaming thread.
    void SetNotifyWindow(HWND window) override { notifyWindow_ = window; }

    // Answers one day-quote request in place, in the caller's thread.
    void HandleRequest(CRequestArray& request) override;
    // For the crash-time snapshot.
    const void* FindQuoteSetObject(int sourceId) const override;
    CString GetQuoteSetSymbolListText(int sourceId) const override;
    // The set of a source id (0: the default source), or null; only looks.
    CDayQuote* FindQuoteSet(int sourceId);
    // The set of a source id, made when the source may have one; null otherwise.
    CDayQuote* GetOrCreateQuoteSet(int sourceId);
    // The set of a source name of the real-time list (made when needed), or null.
    CDayQuote* GetOrCreateQuoteSetByName(const CString& sourceName);
    // The set of a source name of the real-time list, or null; only looks.
    CDayQuote* FindQuoteSetByName(const CString& sourceName);
    // Calls fn for every set under the thread's lock, in the order of the map of sets.
    void ForEachQuoteSet(const std::function<void(CDayQuote&)>& fn) const;
    // A window follows the record of a symbol of a named source (made when the set lacks it):
    // the record posts kMsgQuoteUpdated to it. An empty symbol, or a source without a set,
    // subscribes nothing and gives null.
    CQuote2* SubscribeQuote(const CString& sourceName, const CString& symbol, HWND window) override;
    // Ends a subscription; nothing for a pair that was never subscribed or whose record is gone.
    void UnsubscribeQuote(const CString& sourceName, const CString& symbol, HWND window) override;
    // Asks the streaming thread of a source (-1: of every source) for a pass now.
    void WakeStreamThreads(int sourceId) override;
    // Tells the streaming thread of every set that has one that its settings changed (1039).
    void NotifyStreamsSettingsChanged() override;
    void RequestStop() override;
    bool AreStreamsEnded() const { return streamsEnded_.load(); }

    // Fills a symbol picker (RemoveAllItems, AddItem(text, data)) with the symbols of the
    // named source's set.
    template <class ToolbarCombo>
    void FillSymbolCombo(const CString& sourceName, ToolbarCombo& combo);

    // The quote configuration file: 0 loads, 1 saves. True when the file was read or written
    // completely (a missing file or a save that the settings forbid is not a failure). A file
    // of a newer version is refused and never overwritten in this run; a damaged file keeps
    // what was read before the damage and is copied to config.jov.damaged before it is
    // replaced.
    bool LoadOrSaveConfig(int mode);
    // The set count and the sets. Loading returns false when it had to stop early.
    bool SerializeQuoteSets(CArchive& ar, int version);
    // Copies a damaged config.jov to config.jov.damaged and tells the user once; true when the
    // copy is made (the file may then be replaced).
    bool KeepDamagedConfig(const CString& configPath);
    void SaveIntradayTickLogs();

    // One housekeeping pass (timer and message 1040).
    virtual void RunPass();

    BOOL InitInstance() override;
    int ExitInstance() override;

  private:
    int DefaultSourceId() const;
    CDayQuote* MakeQuoteSet(int sourceId);
    void QueuePass();
    void RunStartupCheck(double now);
    void OnTimerTick(WPARAM, LPARAM);
    void OnPassRequest(WPARAM, LPARAM);

    // What the load made of config.jov. A newer file is never overwritten by this version; a
    // damaged one is copied aside before the first save replaces it.
    enum class ConfigState { kUsable, kNewer, kDamaged };
    std::atomic<ConfigState> configState_{ConfigState::kUsable};

    HWND notifyWindow_ = nullptr;
    mutable CCriticalSection lock_;
    std::atomic<double> lastSave_{0};  // seconds on the monotonic clock
    std::map<int, CDayQuote*> sets_;
    double checkInTime_ = 0;  // seconds on the monotonic clock; 0 before the first pass
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> streamsEnded_{false};
    UINT_PTR timerId_ = 0;
    std::atomic<bool> inPass_{false};

    DECLARE_MESSAGE_MAP()
};

template <class ToolbarCombo>
void CDayQuoteThread::FillSymbolCombo(const CString& sourceName, ToolbarCombo& combo) {
    CDayQuote* set = GetOrCreateQuoteSetByName(sourceName);
    combo.RemoveAllItems();
    if (set) set->ForEachRecord([&combo](CQuote2& record) { combo.AddItem(record.GetSymbol(), 0); });
}
