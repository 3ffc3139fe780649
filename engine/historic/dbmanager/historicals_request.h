#pragma once
// The bookkeeping of the historical requests clients have placed for one symbol: per period a
// request with one entry per date, each entry holding the last answer of every field and
// parameter set asked, so a repeat is answered from memory and every kept request is answered
// again from the database when the symbol's data changed. Pass counters tell polling clients
// that answers moved.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/database/field_answer.h"
#include "engine/historic/dbmanager/hist_request_params.h"
#include "engine/historic/dbmanager/symbol_entry_lock.h"
#include "platform/win/cstring.h"

class CCalcRegistry;
class CDateIndex;
class CFieldCatalog;
class CHistDataTables;
class CHistSymbolAnswer;
class CHistSymbolInfoList;
class CHistoricalsJOV2SymbolInfo;
class CHistoricalsRequest;
class CRequestArray;
class CVDBRecHistSymbol;

// Whether an answer's status says it is still to come (busy, not yet read, initialising, being
// computed): the client asks again.
bool IsAnswerStillToCome(std::int32_t status);

// The parameter sets of one period request; a set's index never changes.
class CHistoricalsParamStore {
  public:
    CHistoricalsParamStore();
    // The index of the set with equal kind and values, appended when missing.
    std::int32_t FindOrAdd(const CHistoricalsJOV2SymbolInfoParams& params);
    // A copy of the set at the index; false when out of range.
    bool At(std::int32_t index, CHistoricalsJOV2SymbolInfoParams& params) const;
    std::int32_t Count() const;

  private:
    static std::size_t HashOf(const CHistoricalsJOV2SymbolInfoParams& params);

    mutable std::mutex mutex_;
    std::vector<CHistoricalsJOV2SymbolInfoParams> sets_;
    // The sets by hash: a request of many dates holds as many sets, each row looks its own up.
    std::unordered_multimap<std::size_t, std::int32_t> byHash_;
};

// The answers of one period request at one date (0 undated), keyed by field id and parameter
// set index.
class CHistoricalsJOV2SymbolInfoPerPeriod {
  public:
    CHistoricalsJOV2SymbolInfoPerPeriod(std::int32_t date, CHistoricalsRequest& owner);

    // Registers the row and writes its kept answer into the row; true when a new answer was made.
    bool RegisterRow(long row, CRequestArray& request, const CFieldCatalog* catalog);
    // Answers every kept answer again; true when any changed.
    bool AnswerAll(CHistSymbolAnswer& context, bool statusFilter, bool retryOnly);

    std::int32_t GetDate() const { return date_; }
    size_t AnswerCount() const { return answers_.size(); }
    // Whether an answer of the entry is still to come (busy, not yet read, initialising,
    // being computed).
    bool HasRetryAnswer() const;
    // Adds the field ids of the entry's answers to the list, once each.
    void CollectFieldIds(std::vector<std::int32_t>& fieldIds) const;

  private:
    // An undated indicator answer asks its calculator again at every repeat of the request, so
    // that a live value follows the quote between the symbol's answer passes.
    void AskCalculatorAgain(std::int32_t fieldId, const CHistoricalsJOV2SymbolInfoParams& params,
                            CFieldAnswer& answer, const CFieldCatalog* catalog);

    std::int32_t date_;
    CHistoricalsRequest& owner_;
    std::map<std::uint64_t, CFieldAnswer> answers_;
};

class CHistoricalsRequest {
  public:
    CHistoricalsRequest(CHistoricalsJOV2SymbolInfo& owner, wchar_t letter);

    bool RegisterRows(CRequestArray& request, const CFieldCatalog* catalog);
    CHistoricalsJOV2SymbolInfoPerPeriod& GetDateEntry(std::int32_t date, bool& created);
    // Answers every date entry from the database and the symbol's store of the period (the
    // intraday manager for 'I'); true when any answer changed.
    bool AnswerFromDatabase(CHistDataTables& tables, CVDBRecHistSymbol& symbol, bool statusFilter,
                            bool retryOnly, const CFieldCatalog* catalog, CDateIndex* periodStore = nullptr);

    // The date key of a date: for W the Monday on or before it, for M the first of its month.
    std::int32_t DateKeyOf(std::int32_t date) const;
    void NoteDepth(std::int32_t dateOrOffset);

    wchar_t GetLetter() const { return letter_; }
    std::int32_t GetEarliestDate() const { return earliestDate_; }
    std::int32_t GetDeepestOffset() const { return deepestOffset_; }
    std::int32_t GetPassCounter() const { return passCounter_; }
    void RaisePassCounter() { ++passCounter_; }
    size_t DateEntryCount() const { return entries_.size(); }
    CHistoricalsParamStore& Params() { return params_; }
    CHistoricalsJOV2SymbolInfo& Owner() { return owner_; }

  private:
    CHistoricalsJOV2SymbolInfo& owner_;
    wchar_t letter_;
    std::map<std::int32_t, std::unique_ptr<CHistoricalsJOV2SymbolInfoPerPeriod>> entries_;
    CHistoricalsParamStore params_;
    std::int32_t earliestDate_ = 0;
    std::int32_t deepestOffset_ = 0;
    std::int32_t passCounter_ = 0;
};

class CHistoricalsJOV2SymbolInfo {
  public:
    CHistoricalsJOV2SymbolInfo(const CString& symbol, CHistSymbolInfoList* list, std::int32_t sourceId);

    // Registers a request's rows; true when the symbol must be queued for an answer pass. Code
    // 2003 answers the five pass counters instead; a refused symbol answers its status.
    bool RegisterRequest(wchar_t letter, CRequestArray& request, const CFieldCatalog* catalog);
    // D the dated daily request, W, M, I their own, X the undated one; null when absent.
    CHistoricalsRequest* GetPeriodRequest(wchar_t letter) const;
    CHistoricalsRequest* GetOrCreatePeriodRequest(wchar_t letter, bool firstRowHasDate);
    // Raises every period request's pass counter.
    void RaisePassCounters();
    // The database refused to store what the last answer pass changed (a full disk): the next
    // request of the symbol queues it again even when its rows are registered already.
    void SetStoreRefused(bool refused) { storeRefused_ = refused; }
    // A refresh of the symbol asked for by the user: raises the counters and tells the GUI
    // window that the source's data changed.
    void RefreshDataCalls();

    // Registration and answer passes of one symbol take this lock, first in the lock order: never
    // while the thread holds a table lock of the source's database or a lock of the symbol-info
    // list (engine/database/lock_order.h).
    CSymbolEntryLock& Lock() { return mutex_; }
    const CString& GetSymbol() const { return symbol_; }
    std::int32_t GetSourceId() const { return sourceId_; }
    // The calculators of the source's symbols; null outside a source's list.
    CCalcRegistry* GetCalcRegistry() const;
    std::int32_t GetSymbolStatus() const { return symbolStatus_; }
    void SetSymbolStatus(std::int32_t status) { symbolStatus_ = status; }
    std::int32_t GetDailyKey() const { return dailyKey_; }
    void SetDailyKey(std::int32_t key) { dailyKey_ = key; }
    std::int32_t GetRequestCount() const { return requestCount_; }
    bool NeedsProcessing() const { return needsProcessing_; }
    void SetNeedsProcessing(bool needs) { needsProcessing_ = needs; }

  private:
    static int SlotOf(wchar_t letter);

    CSymbolEntryLock mutex_;
    CString symbol_;
    std::int32_t sourceId_;
    std::int32_t dailyKey_ = 0;
    std::unique_ptr<CHistoricalsRequest> requests_[5];  // dated D, W, M, I, undated X
    CHistSymbolInfoList* list_;
    double lastRequestTime_ = 0.0;
    bool needsProcessing_ = true;
    std::int32_t requestCount_ = 0;
    std::int32_t symbolStatus_ = -1;
    bool storeRefused_ = false;
};
