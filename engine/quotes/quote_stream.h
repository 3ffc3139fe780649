#pragma once
// IQuoteStream: what a quote set asks of its source's streaming thread. The streaming threads
// implement it and register a factory per source id; a quote set starts the thread of its
// source when one is registered and otherwise has none (its records then receive no updates).

#include "platform/win/hwnd.h"
#include "platform/win/win_types.h"

class CDayQuote;
class CQuote2;

// Thread messages of a streaming thread.
inline constexpr UINT kMsgStreamQuoteAttached = 0x0400 + 13;    // 1037
inline constexpr UINT kMsgStreamPublish = 0x0400 + 14;          // 1038
inline constexpr UINT kMsgStreamSettingsChanged = 0x0400 + 15;  // 1039: reload the update interval
inline constexpr UINT kMsgStreamPass = 0x0400 + 16;             // 1040
// To the notification window: wParam the source id whose quotes changed.
inline constexpr UINT kMsgQuotesChanged = 0x0400 + 21;  // 1045
// Its lParam when a source's answers were read and none of them changed a quote: the notice
// that the poll is done, which raises no change counter (clients have nothing to ask again).
inline constexpr LPARAM kQuotesReadUnchanged = 997;

// The value a quote set passes to SetUp.
inline constexpr int kQuoteSetStreamTag = 99;

class IQuoteStream {
  public:
    virtual ~IQuoteStream() = default;

    virtual DWORD GetThreadId() const = 0;
    // Before the thread runs: the notification window, the creator's tag and the source id.
    virtual void SetUp(HWND notifyWindow, int tag, int sourceId) = 0;
    virtual void Resume() = 0;
    // Files the record under its symbol, marks it attached and announces it (message 1037).
    virtual void AttachQuote(CQuote2* quote) = 0;
    // Asks the thread to end; repeated on every pass of the day-quote thread until it has.
    virtual void Stop() = 0;
    // The thread has ended (its exit code no longer reads as still active).
    virtual bool HasEnded() const = 0;
    // Marks the update interval due and queues one pass (message 1040) unless one is queued.
    virtual void RequestPass() = 0;
    // Raises the account-refresh request flags and posts 1037 without a record.
    virtual void RequestAccountRefresh() = 0;
    // Posts 1038: free the records the set dropped while the thread still held them.
    virtual void FreeDroppedQuotes(int count) = 0;
    // While the source knows it cannot serve (no key, its client program or workstation not
    // running, its provider unreachable for long), the answer status of a record that has no
    // data yet, instead of "no data yet"; 0 while it can serve or does not know.
    virtual short NotServingStatus() const { return 0; }
};

// Creates the source's streaming thread suspended and gives it what it needs of the set
// (symbol map, counters...); null when the thread cannot be created.
using QuoteStreamFactory = IQuoteStream* (*)(CDayQuote& set);

// One factory per source id; null removes it.
void RegisterQuoteStreamClass(int sourceId, QuoteStreamFactory factory);
QuoteStreamFactory FindQuoteStreamClass(int sourceId);
