#pragma once
// CBrokerOptionUpdaterThread: the updater of a broker's local database (Tradier, Schwab). The
// broker's history connection fetches a symbol's option chain into the broker's connection
// object and queues the symbol here; each queued symbol's chain is stored as the underlying's
// name and one OptionSymbols row per strike holding its call and its put. Each pass also watches
// the sign-in: when it had lapsed and is valid again, the broker's streams and historical side
// are woken once.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/updaters/database_updater_thread.h"
#include "platform/win/cstring.h"

class CEODHDDatabaseTables;
class CSourceInfoBase;
class COptionInfoByRoot;
class COptionSymbolDate;
class CVDBTableBase;
struct COptionSideValues;

class CBrokerOptionUpdaterThread : public CDatabaseUpdaterThread {
  public:
    ~CBrokerOptionUpdaterThread() override;

    // Stores the symbol's chain as the connection object holds it now; nothing without one.
    void StoreOptionChain(const CString& symbol);
    // The table of that name once the database opened, else null (the updater's own thread).
    CVDBTableBase* Table(const wchar_t* name) const;
    // Whether the database is open with its tables (any thread).
    bool IsDatabaseReady() const { return databaseReady_.load(std::memory_order_acquire); }
    bool IsSignInSeen() const { return signInSeen_; }

  protected:
    struct BrokerTraits {
        const char* threadName;
        std::int32_t historicSourceId;  // 1002, 1028
        std::int32_t daySourceId;       // 13, 14: the stream and status log
        std::int32_t databaseKind;      // 7, 6
        const wchar_t* databaseName;
        const wchar_t* sourceName;  // in the historic source list
        UINT symbolRefreshMessage;  // the provider window's refresh after each symbol
    };
    explicit CBrokerOptionUpdaterThread(const BrokerTraits& traits);

    // The connection object, or null while the broker is not installed.
    virtual CSourceInfoBase* Connection() const = 0;
    // Whether the broker's historicals object has been destroyed.
    virtual bool HistoricalsGone() const = 0;
    // Whether the broker's request limit keeps processing suspended.
    virtual bool IsSuspended() const { return false; }
    // Checks the lapsed sign-in (renewing it when the broker can); true when it is valid again.
    virtual bool CheckSignIn() = 0;
    // Work of a pass while the broker is not signed in, after the recovery check.
    virtual void OnSignedOutPass() {}
    // Work of a pass while signed in, before the idle notice.
    virtual void OnSignedInPass() {}
    // One contract of an expiry read into a side of its strike's row; false (nothing written)
    // when the contract's type text names neither a call nor a put.
    virtual bool ReadContract(const COptionSymbolDate& date, std::size_t index, COptionSideValues& side,
                              bool& put, double& strike) const = 0;
    virtual std::size_t ContractCount(const COptionSymbolDate& date) const = 0;
    // The underlying's description; false when the chain holds no quote of it.
    virtual bool UnderlyingName(const COptionInfoByRoot& chain, CString& name) const = 0;

    void OpenDatabase() override;
    bool IsDatabaseOpened() const override { return opened_; }
    bool HasMasterTable() const override { return IsDatabaseReady(); }
    void RunJobs() override;
    void ProcessSymbol(const CString& symbol, std::size_t remaining) override;
    void PostSymbolRefresh() override;
    // The idle notice is given only while the broker is signed in.
    bool IdleNoticeAllowed() override;
    void CloseDatabase() override;

    void SetSignInSeen() { signInSeen_ = true; }

  private:
    // Wakes the broker's streams and lets the historical side reload its symbol cache.
    void WakeAfterSignIn() const;
    bool HasHistoricSource() const;
    struct ChainCopy;
    // The chain's values, read under the connection object's lock: the broker's request code
    // replaces chains on its own threads while this thread stores.
    bool CopyChain(const CString& symbol, ChainCopy& copy) const;
    void StoreUnderlyingName(const CString& symbol, const CString& name);

    BrokerTraits traits_;
    bool opened_ = false;
    std::atomic<bool> databaseReady_{false};
    bool signInSeen_ = false;
    std::unique_ptr<CEODHDDatabaseTables> tables_;
};
