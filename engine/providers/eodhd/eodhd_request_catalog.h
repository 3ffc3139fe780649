#pragma once
// The engine's fixed description of what it fetches from EODHD: the fifteen data kinds with
// their cache files, the ninety-three exchanges whose symbol lists it can fetch, the latest
// account answer, and the state flags through which the request client, the updater and the
// historical requests tell each other which jobs have run since start and which feeds this
// account may not use (each flag only ever goes from clear to set). Built once at start-up;
// reached through GetEODHDRequestCatalog.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/fundamentals/eodhd_answer_fields.h"
#include "engine/fundamentals/eodhd_user_info.h"
#include "engine/net/data_request_kind.h"
#include "platform/win/cstring.h"

// One exchange of the list: its symbol-list request kind and what the exchanges answer adds.
class CEODHDDataExchange : public CDataRequestKind {
  public:
    // Enabled only when the exchange's own setting (its id) holds exactly 1.
    CEODHDDataExchange(CString filePattern, CString kindName, CString code, CString name, std::uint32_t id);
    // Takes the exchange's setting from the options now (disabled when there are none).
    void ReadSwitch();

    CString m_strCode;
    CString m_strName;
    std::int32_t m_nEnabled = 0;
    // Filled by the updater from the exchanges answer.
    CString m_strCurrency;
    CString m_strOperatingMIC;
    CString m_strCountry;
    std::uint32_t m_nId = 0;
};

class CEODHDRequestCatalog {
  public:
    CEODHDRequestCatalog();
    CEODHDRequestCatalog(const CEODHDRequestCatalog&) = delete;
    CEODHDRequestCatalog& operator=(const CEODHDRequestCatalog&) = delete;

    // Jobs done since start.
    std::atomic<bool> BulkHistoricDone{false};
    std::atomic<bool> BulkDividendsDone{false};
    std::atomic<bool> EarningsCalendarDone{false};
    std::atomic<bool> InsiderTransactionsDone{false};
    std::atomic<bool> DailyLimitReached{false};
    // The account, exchanges and enabled symbol lists are loaded: the stored symbol list may be
    // consulted and historical requests may be sent.
    std::atomic<bool> StartupJobsDone{false};
    // Feeds this account may not use.
    std::atomic<bool> CalendarRefused{false};
    std::atomic<bool> OptionsRefused{false};
    std::atomic<bool> DividendsRefused{false};
    std::atomic<bool> SplitsRefused{false};
    std::atomic<bool> ShortVolumeRefused{false};
    std::atomic<bool> MarketCapRefused{false};
    std::atomic<bool> HistoricRefused{false};
    std::atomic<bool> ExtendedHistoricRefused{false};
    std::atomic<bool> SnapshotRefused{false};
    std::atomic<bool> FundamentalsRefused{false};
    std::atomic<bool> BondSymbolsRefused{false};
    std::atomic<bool> IntradayRefused{false};
    // The historical connection of EODHD is gone: a stop ends the updater at once.
    std::atomic<bool> HistoricalsClosed{false};

    CDataRequestKind Earnings, InsiderTransactions, HistoricBulk, DividendsBulk, Fundamentals, Options,
        HistoricD, HistoricW, HistoricM, Dividends, Intraday, Splits, ShortVolume, MarketCap, Exchanges;

    // The exchange of that code (one leading '.' skipped; exact and case-sensitive), or null.
    CEODHDDataExchange* FindExchange(const wchar_t* code);
    // The name of the exchange of that id; empty for any other id.
    CString GetExchangeName(std::uint32_t id) const;
    // The exchanges in id order (the list does not own them).
    const std::list<CEODHDDataExchange*>& GetExchangeList() const { return exchangeList_; }
    // Every exchange takes its setting from the options as they stand now: the engine calls it
    // once the options are loaded, before any updater runs, so a catalogue built earlier does not
    // keep every exchange disabled.
    void ReadExchangeSwitches();

    // The latest account answer (replacing the earlier one), or null before the first.
    void SetAccount(std::unique_ptr<CEODHDData_UserInfo> account);
    std::shared_ptr<const CEODHDData_UserInfo> GetAccount() const;

    // The EODHD symbol table's look-up of a symbol's name and exchange, installed by the table's
    // owner (any thread; a removal waits for running look-ups); false when the symbol is not in
    // the table (or no table is installed).
    using SymbolLookup = std::function<bool(const CString& symbol, CString& name, CString& exchange)>;
    // The table's write count, installed with its look-up (empty when the owner cannot tell).
    using SymbolTableWrites = std::function<std::int64_t()>;
    void SetSymbolLookup(SymbolLookup lookup, SymbolTableWrites writes = {});
    bool LookUpSymbol(const CString& symbol, CString& name, CString& exchange) const;
    // A number that stays the same while every look-up answers as it did: it moves when a
    // look-up is installed or removed and when the table is written (at every call when the
    // owner cannot tell its writes). Never 0. A quote whose symbol was not found looks it up
    // again only once this moved: every poll of a symbol outside the lists would read the table.
    std::uint64_t SymbolLookupVersion() const;

  private:
    std::vector<std::unique_ptr<CEODHDDataExchange>> exchanges_;
    std::list<CEODHDDataExchange*> exchangeList_;
    mutable std::mutex accountMutex_;
    std::shared_ptr<const CEODHDData_UserInfo> account_;
    mutable std::mutex lookupMutex_;
    SymbolLookup lookup_;
    SymbolTableWrites writes_;
    std::uint64_t installs_ = 1;        // under lookupMutex_
    mutable std::uint64_t untold_ = 0;  // under lookupMutex_: calls without a write count
};

CEODHDRequestCatalog& GetEODHDRequestCatalog();

// Whether the file lies in the EODHD data folder (setting 289) under the sub-folders (first, then
// second; empty ones skipped, missing ones created); age receives the whole local days since it
// was last written (0 today), or -1 when it is missing. Opens nothing.
bool OpenEODHDDataFile(const CString& fileName, const CString& firstSub, const CString& secondSub, int& age);

// The part of a symbol after its last '.' when that '.' is not the first character; else empty.
CString GetSymbolExchangeCode(const CString& symbol);
