#pragma once
// CFMPThread: the updater of the FMP database h2_fmp2. Once an FMP key is stored its passes load
// FMP's symbol lists (and, on plans that offer them, the bulk company profiles) once a day,
// learning the user's subscription level on the way; and for every symbol a history download
// queued, it announces the symbol's stored fundamentals. A ledger of done jobs (FMPMaster) keeps
// a restart on the same day from reading anything again.

#include <cstdint>
#include <memory>
#include <set>

#include "engine/updaters/database_updater_thread.h"
#include "platform/win/cstring.h"

class CEODHDDatabaseTables;
class CDataRequestKind;
class CJsonDocument;
class CVDBTableBase;

// Registers CFMPThread as the engine's FMP updater; the engine calls it at start-up.
void RegisterFMPUpdater();

class CFMPThread : public CDatabaseUpdaterThread {
    DECLARE_DYNCREATE(CFMPThread)
  public:
    static constexpr std::int32_t kSourceId = 1037;
    static constexpr int kProgressLog = 18;
    static constexpr UINT kMsgSymbolWindow = 0x0400 + 31;  // 1055: wParam 1 re-query all, 0 refresh
    static constexpr const wchar_t* kDatabaseName = L"h2_fmp2";
    static constexpr std::int32_t kDatabaseKind = 5;
    // The symbol-list kinds in the order a pass loads them: the statement symbols first, since
    // the other lists consult that set; the bulk profile parts follow separately.
    static constexpr int kListKinds[] = {15, 10, 16, 17, 18, 19};
    static constexpr int kProfilePartKinds[] = {12, 13, 14};

    CFMPThread();
    ~CFMPThread() override;

    // The table of that name, or null before the opening pass (or when the database failed).
    CVDBTableBase* Table(const wchar_t* name) const;
    bool IsDatabaseReady() const { return databaseReady_.load(std::memory_order_acquire); }

    // The job ledger: a job is current when its row carries the marker it expects now.
    bool IsJobCurrent(const CString& key, std::int32_t marker);
    void MarkJobDone(const CString& key, std::int32_t marker);

    // Parses the kind's cache file of the symbol (empty for whole-market files) into the
    // document; false when the file is missing, cannot be read or does not parse.
    bool LoadCachedJson(const CString& symbol, const CDataRequestKind& kind, CJsonDocument& document);

    // One symbol-list job run for a kind 10 to 19: downloads today's file when missing, stores it
    // and records the day once the whole file is stored.
    void LoadSymbolList(int kindNumber);
    // The stores of one list file; false when the file could not be read or the store was cut
    // short by a stop, so that the ledger row stays unwritten. The profile store is also false
    // for FMP's one-column refusal file.
    bool StoreSymbolListJson(const CDataRequestKind& kind, int& processed, int& added, int& updated);
    bool StoreProfileBulkCsv(const CDataRequestKind& kind, int& processed, int& added, int& updated);
    bool LoadStatementSymbolSet(const CDataRequestKind& kind);
    bool HasStatements(const CString& symbol) const { return statementSymbols_.count(symbol) != 0; }

  protected:
    void OpenDatabase() override;
    bool IsDatabaseOpened() const override { return opened_; }
    bool HasMasterTable() const override { return IsDatabaseReady(); }
    void RunJobs() override;
    void ProcessSymbol(const CString& symbol, std::size_t remaining) override;
    void PostSymbolRefresh() override;
    void CloseDatabase() override;

  private:
    void RunSymbolListJobs();
    void LogPlanOnce();
    // The engine stops this job: a stop request or the engine's shutdown.
    bool ShouldEnd() const;
    // Writes the line, the format filled with the count, to the progress log.
    static void LogProgress(const wchar_t* format, int count);

    std::unique_ptr<CEODHDDatabaseTables> tables_;
    bool opened_ = false;
    std::atomic<bool> databaseReady_{false};
    bool planLogged_ = false;
    bool noTokenLogged_ = false;
    std::set<CString> statementSymbols_;
};
