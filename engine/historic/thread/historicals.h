#pragma once
// CHistoricals: the historical processing of one source. It answers the source's requests from
// its historic database on the caller's thread; on every pass of the historic thread it decides
// whether the source may work now and starts one retrieval per missing symbol on idle message
// threads; it stores what comes back and reports progress in the source's status log.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/win/cstring.h"

class CHistDBManager;
class CHistoricThread;
class CHistSymbolInfoList;
class CMsgThreadBase;
class CMsgThreadPool;
class CRequestArray;

class CHistoricals {
  public:
    CHistoricals(const CString& letter, std::int32_t sourceId);
    virtual ~CHistoricals();
    CHistoricals(const CHistoricals&) = delete;
    CHistoricals& operator=(const CHistoricals&) = delete;

    // The retrievals allowed in flight beyond the first, by source.
    static int InFlightLimitOf(std::int32_t sourceId);

    // Opens the database; once, on the historic thread.
    void Initialise(CHistoricThread* owner);
    // Answers one request in place, on the caller's thread.
    void HandleRequest(CRequestArray& request);
    // One pass: gates, pending symbols, new retrievals. True when found up to date or idle.
    virtual bool RunPass();
    // Stores the thread's finished retrieval and releases the thread; true when the database changed.
    virtual bool OnRetrievalDone(CMsgThreadBase& thread);
    // The end of a market-day job: the source is up to date; always false.
    virtual bool OnMarketDayDone(CMsgThreadBase& thread);
    // The pass of a source updated a whole market day at a time: hands the one market-day job
    // to an idle thread; true once that job has finished (later passes only add the pending
    // symbols).
    bool StartMarketDayRun();
    bool IsMarketDayMode() const { return marketDayMode_; }
    // Pending indicator calculations of the database; true when any ran.
    bool RunCalculations();
    void StampUpdate();

    std::int32_t GetSourceId() const { return sourceId_; }
    const CString& GetLetter() const { return letter_; }
    CHistDBManager& GetDatabase() const { return *database_; }
    CHistSymbolInfoList& GetSymbolInfoList() const { return *symbolInfo_; }
    CMsgThreadPool* GetPrivatePool() const { return privatePool_.get(); }
    // Symbols stored, and symbols with work pending (a negative count is read as 0 and reset).
    int GetStoredCount() const;
    int GetToDoCount() const;
    // The source's share of jovhSymbolsToProcess2: 100 - 100 x pending / known, 0 when either is 0.
    int GetPendingPercent() const;
    double GetLastUpdateTime() const { return lastUpdateTime_.load(); }
    int GetInFlight() const { return inFlight_; }
    bool TakeChanged();
    void SetChanged() { changed_ = true; }

  private:
    // The source's gate: false ends the pass.
    bool PassGate();
    // Starts retrievals on idle threads up to the in-flight limit.
    void StartWork();
    void Log(const CString& text) const;
    void ReportUpToDate(bool changed);
    void WriteProgressLine();
    // Status 13 when the source lacks its token or switch; 3 for periods the source has not.
    int AccessStatus(wchar_t letter) const;
    // The period letter of a historical field id; 0 when the field is not historical.
    wchar_t PeriodLetterOf(std::int32_t fieldId) const;
    bool AnswerSummaryField(CRequestArray& request, std::int32_t fieldId);
    void PostToWindow(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const;

    CString letter_;
    std::int32_t sourceId_;
    int inFlightLimit_;
    std::atomic<double> lastUpdateTime_{0.0};
    bool changed_ = false;
    int inFlight_ = 0;
    int lastToDo_ = -1;
    int lastTotal_ = -1;
    bool yahooPaused_ = false;
    bool marketDayMode_ = false;
    bool marketDayStarted_ = false;
    bool marketDayDone_ = false;
    double yahooPauseStart_ = 0.0;
    CHistoricThread* owner_ = nullptr;
    std::unique_ptr<CHistDBManager> database_;
    std::unique_ptr<CHistSymbolInfoList> symbolInfo_;
    std::unique_ptr<CMsgThreadPool> privatePool_;
};
