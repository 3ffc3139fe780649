#pragma once
// CQuote2: the live quote of one symbol from one real-time source. Its quote set owns it; the
// source's streaming thread (or websocket session, or REST poller) writes provider values into
// it, the day-quote handler answers worksheet rows from it, the engine's windows read it by
// field id, and the quote configuration file stores it.
//
// Numbers live in value slots chosen by the source's layout (CQuoteLayout); a field id that the
// layout does not hold is never stored and answers 0. Texts live in 24 text fields that every
// record has. The record's memory is fixed at construction; the intraday array, the pseudo
// history and the extra histories exist only when asked for.
//
// Threads: updates run on the source's updating thread, answers on the application thread
// under the quote set's lock, windows read on the GUI thread. Value slots are read and written
// as whole doubles (std::atomic_ref), so a reader sees the old value or the new one. Texts, the
// pseudo history and the extra histories are guarded by the record's own small lock, taken for
// each access, so a reader never copies a text while an update replaces it.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "common/client/request_array.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/quotes/quote_extra_history.h"
#include "engine/quotes/quote_intraday_links.h"
#include "engine/quotes/quote_layout.h"
#include "platform/com/ole_variant.h"
#include "platform/win/cstring.h"
#include "platform/win/hwnd.h"
#include "platform/win/win_types.h"

class CArchive;
class CFieldCatalog;
// Provider records the provider updates read; each is defined, with its update, in the
// provider's folder (engine/providers/...).
class CEODHDRealTimeRow;
class CFMPData_Quote;
class CRawQuoteIQFeedUpdate;
class CRawQuoteCoinMarketCap;
struct CIBContractDetails;
class CRawQuoteIQFeedFundamental;
class CFMPData_RealTimePrice;
class CRawQuoteYahoo;
class CRawQuoteYahooPrice;
class CRawQuoteJOV2Quote;
class CRawQuoteJOV2Stats;
class CRawQuoteJOV2CompanyInfo;
class CRawQuoteTiingo;
class CRawQuoteETrade;
class CRawQuoteTradier;
class CTradierStreamQuote;
class CTiingoStreamQuote;
class CRawQuoteTDAEquity;
class CRawQuoteTDAFundamental;
class CRawQuoteTDAOption;
class CRawQuoteTDAFuture;
class CEODHDStreamQuote;
class CFMPStreamQuote;
class CRawQuoteSchwabBase;
class CRawQuoteSchwabEquity;
class CRawQuoteSchwabOption;
class CRawQuoteSchwabFuture;
class CRawQuoteSchwabFutureOption;
class CRawQuoteSchwabForex;
class CRawQuoteSchwabFundamental;

// Record statuses.
inline constexpr int kQuoteStatusNew = 0;
inline constexpr int kQuoteStatusUpdated = 1;
inline constexpr int kQuoteStatusNotFound = 2;
inline constexpr int kQuoteStatusRestored = 3;

// Answer codes a record writes as 16-bit integers into status and answer cells.
inline constexpr short kAnswerFieldNotAvailable = kStatusError;    // 3
inline constexpr short kAnswerNotFound = kStatusNotAvailable;      // 5
inline constexpr short kAnswerNoDataYet = kStatusBusy;             // 6
inline constexpr short kAnswerNoHistoryValue = kStatusOutOfRange;  // 206

// Thread messages a record posts to its source's streaming thread, and the window message of
// the windows that follow it.
inline constexpr UINT kMsgIntradayBackfill = 0x0400 + 17;  // 1041
inline constexpr UINT kMsgHistoryBackfill = 0x0400 + 18;   // 1042
inline constexpr UINT kMsgQuoteUpdated = 0x0400 + 19;      // 1043

// The marker of the engine's own intraday-history requests.
inline constexpr LONG kIntradayHistoryMarker = 999;

// Provider epoch stamps (seconds, milliseconds, microseconds or nanoseconds, told apart by
// size) as a UTC OLE date; 0 for values not above 15000.
double EpochToOleDate(double epoch);

// One engine window that follows a record.
struct CAttachedView {
    HWND window = nullptr;
};

// The pseudo history of a Yahoo record: six daily bars as six columns of six doubles (dates,
// opens, closes, highs, lows, volumes); row 0 is the most recent day.
struct CPseudoHistory {
    static constexpr int kRows = 6;
    enum Column { kDate, kOpen, kClose, kHigh, kLow, kVolume, kColumns };
    double values[kColumns][kRows] = {};
};

// Enters one daily bar; sets changed when the block changed.
void AddPseudoHistoryBar(CPseudoHistory& block, double date, double open, double close, double high,
                         double low, double volume, bool& changed);

class CQuote2;
// Writes the name text (field 112) when it differs.
void SetQuoteName(CQuote2& record, const CString& name);

class CQuote2 {
  public:
    static constexpr int kTextFieldCount = 24;

    // counters: the quote set's {symbol count, uninitialised count}, or null for a stand-alone
    // record; both are incremented here.
    CQuote2(std::atomic<std::int32_t>* counters, int sourceId);
    ~CQuote2();
    CQuote2(const CQuote2&) = delete;
    CQuote2& operator=(const CQuote2&) = delete;

    // Identity.
    void SetSymbol(const CString& text);
    const CString& GetSymbol() const { return symbol_; }
    // A number no other record of this run had, renewed when the symbol is set: a record made
    // where a freed one lay, or given another symbol, is not taken for the record that was.
    std::uint64_t GetIdentity() const { return identity_.load(std::memory_order_acquire); }
    // How many times a value of the record was written, the last-update stamp aside (and writes
    // through GetValueSlot, which only tests make): while it stays, the values are those a
    // reader saw.
    std::uint32_t ValueWrites() const { return valueWrites_.load(std::memory_order_acquire); }
    int GetSourceId() const { return sourceId_; }
    const CQuoteLayout& GetLayout() const { return *layout_; }
    int GetStatus() const { return status_.load(std::memory_order_acquire); }
    // Only a status that differs is a change: an update confirms status 1 on every poll, and a
    // status already held is not exchanged (a locked exchange waits for every store before it).
    void SetStatus(int status) {
        if (status_.load(std::memory_order_acquire) == status) return;
        if (status_.exchange(status, std::memory_order_acq_rel) != status) NoteQuoteChange();
    }

    // Access by field id.
    // The slot of a field id in the layout, or null. Read and write it with GetValue/SetValue
    // (or std::atomic_ref) when other threads may touch the record.
    double* GetValueSlot(int fieldId);
    const double* GetValueSlot(int fieldId) const;
    // The slot's value, 0 without a slot.
    double GetValue(int fieldId) const {
        const int slot = layout_->SlotOf(fieldId);
        return slot < 0 ? 0.0 : LoadSlot(slot);
    }
    // A copy of one of the 24 text fields (empty for any other id).
    CString GetText(int fieldId) const;
    // Whether the text field is empty (true for an id without one), without copying it.
    bool IsTextEmpty(int fieldId) const;
    bool HasTextField(int fieldId) const { return TextIndex(fieldId) >= 0; }

    // Asks the processor to fetch what an update of the record reads while other work runs (it
    // never waits): an answer that updates thousands of records in a row would otherwise wait on
    // memory for each. The record's own words first; its values once those have come, by a
    // later call, since where the values lie is one of those words.
    void PrefetchRecord() const {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
    }
    void PrefetchValues() const {
        // The slots every provider's update writes come first in every layout.
        const char* values = reinterpret_cast<const char*>(values_.get());
        if (!values) return;
        for (int line = 0; line < 4; ++line) __builtin_prefetch(values + 64 * line);
    }

    // Update steps shared by every provider update. SetValue runs dozens of times per update:
    // it is inline.
    void SetValue(int fieldId, double value, bool& changed) {
        const int slot = layout_->SlotOf(fieldId);
        if (slot < 0) return;
        const double old = LoadSlot(slot);
        if (old != value || std::isnan(old) || std::isnan(value)) {
            StoreSlot(slot, value);
            changed = true;
        }
    }
    void SetDifference(int fieldId, double a, double b, bool& changed) { SetValue(fieldId, a - b, changed); }
    void SetText(int fieldId, const CString& text, bool& changed);
    // Every update passes here; only the first one needs the exchange.
    void NoteFirstUpdate() {
        if (firstUpdateSeen_.load(std::memory_order_acquire) == 0) NoteVeryFirstUpdate();
    }
    bool MarkNotFound();
    // The not-found step of the updates other than Yahoo's: status 2 unless already, last
    // update now, no same-day test; returns the requested flag.
    bool SetNotFoundNow();
    // The not-found step of the streaming updates: false when already not found, else
    // SetNotFoundNow.
    bool BlockAsNotFound();
    // Status 1 and the last-update time now, without the typical price of StampUpdate.
    void MarkUpdatedNow();
    void StampUpdate(bool& changed);
    // The same with a local now the update has already read (one clock read per update).
    // Inline: every update of every provider passes here.
    void MarkUpdatedAt(double localNow) {
        SetStatus(kQuoteStatusUpdated);
        if (layout_->SlotCount() > 0) StampLastUpdate(localNow);
    }
    void StampUpdate(bool& changed, double localNow) {
        MarkUpdatedAt(localNow);
        if (layout_->SlotCount() == 0) return;
        const double price = LoadSlot(kSlotPrice), high = LoadSlot(kSlotHigh), low = LoadSlot(kSlotLow);
        SetValue(kFieldTypicalPrice, high > 0 && low > 0 && price > 0 ? (price + high + low) / 3 : 0.0,
                 changed);
    }
    // Hands the update on to the intraday data and extra history the record keeps; most keep
    // none, and the check is inline.
    void FinishUpdate(bool changed) {
        const bool feedsArray = changed && hasIntradayArray_.load(std::memory_order_acquire);
        if (!feedsArray && !IsHistoryRequested() && !hasExtraHistory_.load(std::memory_order_acquire)) return;
        if (layout_->SlotCount() > 0) FeedIntradayAndHistory(feedsArray);
    }
    void NotifyAttachedViews();
    // Steps 4 to 7 of every update: stamp, finish, notify on change; true when something
    // changed in a record that has been requested.
    bool CompleteUpdate(bool changed);
    bool IsRequested() const { return requested_.load(std::memory_order_acquire); }

    // Provider updates: each writes the values of one provider record that differ and returns
    // true when the record changed and has been requested.
    bool UpdateFromEODHD(const CEODHDRealTimeRow& row);
    // The update from the row the record was last updated from, when nothing has written the
    // record since: every value would stay, and only the update's stamp and its name look-up
    // remain.
    bool RepeatUpdateFromEODHD();
    bool UpdateFromFMPQuote(const CFMPData_Quote& quote);
    bool UpdateFromFMPRealTime(const CFMPData_RealTimePrice& quote);
    bool UpdateFromYahoo(const CRawQuoteYahoo& quote);
    bool UpdateFromYahooPrice(const CRawQuoteYahooPrice& quote);
    bool UpdateFromIQFeed(const CRawQuoteIQFeedUpdate& message);
    // The empty listing blocks the record (status 2) at once.
    bool UpdateFromCoinMarketCap(const CRawQuoteCoinMarketCap& listing);
    // Interactive Brokers: one tick already turned into its field id (1028: symbol refused),
    // an option computation (each computed greek as its own tick) and contract details.
    bool UpdateFromIBTick(int fieldId, double value);
    // A price tick that carries its size (a bid and the bid size): both values are one update,
    // so the intraday array gets one entry, which holds the new size.
    bool UpdateFromIBPriceWithSize(int priceFieldId, double price, int sizeFieldId, double size);
    bool UpdateFromIBOptionComputation(int tickType, double impliedVolatility, double delta, double gamma,
                                       double vega, double theta);
    bool UpdateFromIBContract(const CIBContractDetails& details);
    bool UpdateFromIQFeedFundamental(const CRawQuoteIQFeedFundamental& message);
    // The own data service's market list rows; false at once for a null row.
    bool UpdateFromServiceQuote(const CRawQuoteJOV2Quote* row);
    bool UpdateFromServiceStats(const CRawQuoteJOV2Stats* row);
    bool UpdateFromServiceInfo(const CRawQuoteJOV2CompanyInfo* row);
    // Tiingo: an item of a REST quote batch (a not-found item blocks the record at the third
    // in a row) and a data message of its websocket streams (which takes names only from what
    // the ticker directory already holds).
    bool UpdateFromTiingo(const CRawQuoteTiingo& item);
    bool UpdateFromTiingoStream(const CTiingoStreamQuote& item);
    // E*Trade: one quote of the quote answer (its absent members leave their fields alone,
    // except the times, which an absent member sets to 0).
    bool UpdateFromETrade(const CRawQuoteETrade& quote);
    // Tradier: one quote of the quote poll. With descriptiveOnly (the streamed source, whose
    // prices come from the stream) only names, roots and option terms are taken.
    bool UpdateFromTradier(const CRawQuoteTradier& quote, bool descriptiveOnly);
    // Tradier: one event of the market-event stream; a trade older than the one held changes
    // only the derived values.
    bool UpdateFromTradierStream(const CTradierStreamQuote& event);
    bool UpdateFromTDAEquity(const CRawQuoteTDAEquity& item);
    bool UpdateFromTDAFundamental(const CRawQuoteTDAFundamental& item);
    bool UpdateFromTDAOption(const CRawQuoteTDAOption& item);
    // Futures and forex (a CRawQuoteTDAForex): the security type tells them apart.
    bool UpdateFromTDAFuture(const CRawQuoteTDAFuture& item);
    bool UpdateFromTDAForex(const CRawQuoteTDAFuture& item);
    // The TD Ameritrade quote updates' shared parts: the members futures and forex share, and
    // the steps after the writes (stamp, derived values, finish, views).
    void ApplyTDAFutureOrForex(const CRawQuoteTDAFuture& item, const wchar_t* securityType, bool& changed);
    bool FinishTDAQuoteUpdate(bool changed);
    bool UpdateFromEODHDStream(const CEODHDStreamQuote& item);
    bool UpdateFromFMPStream(const CFMPStreamQuote& item);
    // Schwab (polled and streamed): the members every record shares, then each kind's own. The
    // common part gives false when the record leaves the quote not found (a symbol Schwab does
    // not know, or an asset type the account is not served); nothing else is written then.
    bool UpdateFromSchwabCommon(const CRawQuoteSchwabBase& record, bool& changed, bool finish);
    bool UpdateFromSchwabEquity(const CRawQuoteSchwabEquity& record);
    bool UpdateFromSchwabOption(const CRawQuoteSchwabOption& record);
    bool UpdateFromSchwabFuture(const CRawQuoteSchwabFuture& record);
    bool UpdateFromSchwabFutureOption(const CRawQuoteSchwabFutureOption& record);
    bool UpdateFromSchwabForex(const CRawQuoteSchwabForex& record);
    bool UpdateFromSchwabFundamental(const CRawQuoteSchwabFundamental& record);

    // Answers.
    void FillRequest(CRequestArray& request);
    // The value of a field for an engine grid or property item: a number (VT_R8, 0 without a
    // slot) for fields whose catalogue entry has a numeric value kind, else a text (VT_BSTR;
    // id 1000 gives the symbol, an id without a text field an empty text).
    COleVariant GetGridValue(int fieldId) const;
    // Sets an item that carries a field id (Item: GetFieldId(), GetValue() -> const VARIANT&,
    // SetValue(const COleVariant&)) when its value differs in type or value.
    template <class Item>
    void FillGridItem(Item& item) const {
        COleVariant value = GetGridValue(item.GetFieldId());
        if (!(value == item.GetValue())) item.SetValue(value);
    }
    void SetCatalog(const CFieldCatalog* catalog) { catalog_ = catalog; }

    // Intraday data and extra histories. True when it made a new array.
    bool EnableIntradayArray(bool on);
    // A formula or a window asks for the ticks: a new array starts with the trade current at that
    // moment, unless the streaming thread is asked for today's bars, which replace it. (An array
    // made empty for a record that has a price would answer 0 until the price moved.)
    void StartIntradayArray();
    bool HasIntradayArray() const;
    // The array, for code that runs while nothing can switch it off (tests, the tick-log save).
    IQuoteIntradayArray* GetIntradayArray() const;
    // Hands the reader the array's ring under the record's and the array's locks; false (nothing
    // read) while the record keeps no array.
    bool ReadIntradayRing(const std::function<void(const CIntraDayRing&)>& reader) const;
    // Writes the intraday array's tick log when the record has one.
    void WriteIntradayTickLog();
    void AppendIntradayBars(const std::vector<CIntradayBackfillBar>* bars);
    void StoreIntradayHistory(CIntradayHistoryRetrieval* retrieval);
    void OpenIntradayManager();
    IQuoteIntradayHistory* GetIntradayManager() const { return intradayManager_.load(); }
    void RequestHistoryBackfill();
    void RecordExtraHistory(double price, double bid, double ask);
    void AnswerExtraHistory(CRequestArray& request, int row);
    void DestroyExtraHistory();

    // Attached windows (the quote set adds and removes them under its lock).
    void AttachView(HWND window);
    void DetachView(HWND window);
    bool HasViews() const { return hasViews_.load(std::memory_order_acquire); }
    // Posts the "going away" message (no record) to every attached window.
    void NotifyViewsOfRemoval();

    // Pseudo history (Yahoo records with YAHOOPSEUDOHIST).
    bool HasPseudoHistory() const;
    // A copy of the block (all zero without one).
    CPseudoHistory GetPseudoHistory() const;
    // Enters a bar into the block when there is one.
    void AddPseudoHistoryBar(double date, double open, double close, double high, double low, double volume,
                             bool& changed);

    // Persistence.
    void Serialize(CArchive& ar, int version, const CString& sourceName);
    void StoreFields(CArchive& ar);
    bool LoadFields(CArchive& ar);

    // Fields kept by the streaming threads and the quote set.
    std::atomic<LONG> ibRequestId{0};
    std::atomic<BYTE> subscribed{0};
    std::atomic<BYTE> intradayBackfillPending{0};
    std::atomic<BYTE> historyBackfillPending{0};
    std::atomic<BYTE> removed{0};
    std::atomic<BYTE> attachedToStream{0};
    std::atomic<BYTE> backfillInFlight{0};
    std::atomic<BYTE> historyInFlight{0};
    std::atomic<std::int32_t> notFoundTries{0};
    // Own data service: the service accepted the symbol for its intraday lists.
    std::atomic<BYTE> intradayRegistered{0};
    std::atomic<DWORD> streamThreadId{0};
    BYTE isForex = 0;
    BYTE isOption = 0;
    int assetKind = 0;
    int schwabAssetClass = 0;

    bool HasSeenFirstUpdate() const { return firstUpdateSeen_.load(std::memory_order_acquire) != 0; }
    bool IsHistoryRequested() const { return historyRequested_.load(std::memory_order_acquire) != 0; }
    // Whether the streaming thread still holds the record (it then frees it itself).
    bool IsHeldByStream() const {
        return attachedToStream.load() || backfillInFlight.load() || historyInFlight.load();
    }

  private:
    void NoteVeryFirstUpdate();
    // The end of every EODHD real-time update: the name look-up, then the common steps.
    bool FinishEODHDUpdate(bool changed);
    // The values of one workstation message, in the order they are written.
    struct IBTickValue {
        int fieldId;
        double value;
    };
    bool ApplyIBTicks(const IBTickValue* ticks, int count);
    void FeedIntradayAndHistory(bool feedsArray);
    // The record's current trade as the array's next record (waits while a backfill holds it).
    void AddCurrentTickToArray();
    // Fixed positions of the primary list, the same in every layout.
    static constexpr int kSlotLastUpdate = 0;
    static constexpr int kSlotTradeTime = 1;
    static constexpr int kSlotPrice = 2;
    static constexpr int kSlotHigh = 4;
    static constexpr int kSlotLow = 5;
    static constexpr int kSlotVolume = 6;
    static constexpr int kSlotBid = 12;
    static constexpr int kSlotAsk = 13;
    static constexpr int kSlotLastSize = 15;
    static constexpr int kSlotAskSize = 16;
    static constexpr int kSlotBidSize = 17;
    static constexpr int kFieldTypicalPrice = 209;

    // The last-update time moves with every poll, changed or not. A client reads it differently
    // only once it asks for it: until then a new stamp is no change to announce, so that an
    // unchanged poll of many quotes sends nobody asking again.
    void StampLastUpdate(double localNow) {
        const double old = LoadSlot(kSlotLastUpdate);
        std::atomic_ref<double>(values_[kSlotLastUpdate]).store(localNow, std::memory_order_relaxed);
        if (old != localNow && lastUpdateAsked_.load(std::memory_order_acquire)) NoteQuoteChange();
    }
    static int TextIndex(int fieldId);
    double LoadSlot(int slot) const {
        return std::atomic_ref<double>(values_[static_cast<size_t>(slot)]).load(std::memory_order_relaxed);
    }
    void StoreSlot(int slot, double value) {
        std::atomic_ref<double>(values_[static_cast<size_t>(slot)]).store(value, std::memory_order_relaxed);
        valueWrites_.fetch_add(1, std::memory_order_acq_rel);
        NoteQuoteChange();
    }
    void FillRows(CRequestArray& request, LONG marker);
    void SetIntradayForFirstRow(CRequestArray& request, LONG marker);
    void StorePseudoHistory(CArchive& ar) const;
    CQuote2ExtraHistory& ExtraHistoryFor(int fieldId, long threshold);

    CString symbol_;
    const CQuoteLayout* layout_;
    std::unique_ptr<double[]> values_;
    int sourceId_;
    std::atomic<int> status_{kQuoteStatusNew};
    // What every update reads or writes lies here, beside the status: a poll of thousands of
    // records touches as few cache lines of each as it can.
    std::atomic<std::int32_t> firstUpdateSeen_{0};
    std::atomic<std::uint64_t> identity_;
    std::atomic<std::uint32_t> valueWrites_{0};
    std::atomic<bool> requested_{false};
    // A request has read the last-update time (field 135): its stamps are changes from then on.
    std::atomic<bool> lastUpdateAsked_{false};
    // Whether intradayArray_ is set and whether any extra history exists, written under their
    // locks: an update of a record without them (nearly all) skips those locks.
    std::atomic<bool> hasIntradayArray_{false};
    std::atomic<bool> hasExtraHistory_{false};
    std::atomic<bool> hasViews_{false};
    std::atomic<BYTE> historyRequested_{0};
    // The version of the EODHD symbol lists that did not name the symbol (0: not looked up);
    // only the EODHD update, on its one thread, reads and writes it.
    std::uint64_t nameMissingInLists_ = 0;
    // A bit for each text that is not empty, written with the text under lock_: whether a text
    // is empty is read without the lock (every EODHD update asks it of the name).
    static_assert(kTextFieldCount <= 32);
    std::atomic<std::uint32_t> filledTexts_{0};
    // Guards the texts, the pseudo history, the extra histories, the view list and the
    // notification time: the parts of the record that are not single words.
    mutable std::mutex lock_;
    CString texts_[kTextFieldCount];
    std::atomic<std::int32_t>* counters_;
    std::unique_ptr<CPseudoHistory> pseudoHistory_;
    std::unique_ptr<CQuote2ExtraHistory> defaultPrice_, defaultBid_, defaultAsk_;
    std::map<long, std::unique_ptr<CQuote2ExtraHistory>> priceByThreshold_, bidByThreshold_, askByThreshold_;
    const CFieldCatalog* catalog_ = nullptr;
    double lastAlertTime_ = 0;
    std::unique_ptr<IQuoteIntradayArray> intradayArray_;  // under intradayLock_
    std::list<CAttachedView> attachedViews_;
    std::atomic<std::int32_t> historyBackfillPosted_{0};
    std::atomic<IQuoteIntradayHistory*> intradayManager_{nullptr};

    // Guards the intraday array's existence and every call into it: a window may switch the
    // array off while the updating thread adds a tick or a backfill is appended.
    mutable std::mutex intradayLock_;
};
